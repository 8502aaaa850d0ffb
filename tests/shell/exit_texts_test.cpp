// The help and goodbye texts, as they land on the text screen.
#include "shell/exit_texts.h"

#include <gtest/gtest.h>

#include "platform/platform_failure.h"
#include "support/test_machine.h"

namespace galo {
namespace {

using testkit::screenRow;

std::string trimmed(std::string row) {
  // For a row of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole row
  // is erased and an empty string is left.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

std::vector<std::string> helpScreen(const Edition& edition) {
  testkit::TestMachine t(edition);
  EXPECT_THROW(showHelpAndExit(t.session), ProgramExit);
  std::vector<std::string> rows;
  // Screen rows count from 1 and the vector from 0. The first entry is empty because the help text
  // starts with a newline.
  for (int row = 1; row <= 12; ++row) rows.push_back(trimmed(screenRow(t.pc.display, row)));
  EXPECT_EQ(t.pc.display.cell(2, 1).attribute, 0x07);
  return rows;
}

TEST(HelpText, EnglishEdition) {
  const std::vector<std::string> expected = {
      "",
      "│ GALO v1.3.0",
      "│ Galopmeter",
      "╘ Copyright (C) 1996 GALO Developers",
      "",
      "Commands:",
      "/H, /?, ..................This help text",
      "/S:n ..............Reiteration test time",
      "/T .................Text mode (CPU only)",
      "/n .........Compare with machine n.(1-8)",
      "/F:<file> ..............Make report file",
      "",
  };
  EXPECT_EQ(helpScreen(englishEdition()), expected);
}

TEST(HelpText, SpanishEdition) {
  const std::vector<std::string> expected = {
      "",
      "│ GALO v1.3.0",
      "│ Galopmeter",
      "╘ Copyright (C) 1996 GALO Developers",
      "",
      "Commandos:",
      "/H, /?, .............Este texto de ayuda",
      "/S:n .........Tiempo de reiteración seg.",
      "/T ................Modo texto (solo CPU)",
      "/n ............Compara con la maquina n.",
      "/F:<file> ....Generar fichero resultados",
      "",
  };
  EXPECT_EQ(helpScreen(spanishEdition()), expected);
}

TEST(HelpText, FixedLengthsInBothEditions) {
  // Sizes are in bytes of the one-byte screen code page, where an accented letter counts once. The
  // UTF-8 literals in the tests above would give larger numbers for the same lines.
  for (const Edition* edition : {&spanishEdition(), &englishEdition()}) {
    for (const std::string& line : edition->shell.helpLines) EXPECT_EQ(line.size(), 40U) << line;
    EXPECT_EQ(edition->common.copyrightLine.size(), 36U);
    // Code 212 is the corner ╘ on the screen. The cast is needed because char can be signed, and
    // the byte would then compare as -44.
    EXPECT_EQ(static_cast<uint8_t>(edition->common.copyrightLine[0]), 212);
  }
}

TEST(HelpText, IsWrittenStraightAtTheCursorBeforeTheScreenIsTaken) {
  testkit::TestMachine t;
  EXPECT_THROW(showHelpAndExit(t.session), ProgramExit);
  EXPECT_FALSE(t.pc.display.ownsScreen());
  const std::string teletype = t.pc.display.takeTeletype();
  // The 16 bytes are the newline, the bar 0xB3, " GALO v1.3.0 " with its 13 characters, and the
  // closing newline. The blank before that newline is seen only here, since trimmed() removes it
  // from the screen rows.
  EXPECT_EQ(teletype.substr(0, 16), "\n\xb3 GALO v1.3.0 \n");
}

TEST(GoodbyeText, BothEditions) {
  for (const Edition* edition : {&spanishEdition(), &englishEdition()}) {
    testkit::TestMachine t(*edition);
    t.pc.display.setColor(7, 0);
    // Clearing first puts the cursor at the top, so the two lines of text land on rows 1 and 2.
    t.pc.display.clearScreen();
    EXPECT_THROW(sayGoodbyeAndExit(t.session), ProgramExit);
    const bool spanish = edition->language == Language::Spanish;
    EXPECT_EQ(trimmed(screenRow(t.pc.display, 1)),
              spanish ? "Gracias Por usar GALO v1.3.0" : "Thanks for using GALO v1.3.0");
    EXPECT_EQ(trimmed(screenRow(t.pc.display, 2)),
              spanish ? "Hasta el proximo test...." : "See you next test....");
    // The cursor ends two rows below the last line of text.
    EXPECT_EQ(t.pc.display.cursorRow(), 4);
  }
}

}  // namespace
}  // namespace galo
