#include "host/terminal/terminal_abilities.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace galo {
namespace {

TEST(PictureSettingTest, NamesTheKindsAndLeavesTheRestToTheProbe) {
  EXPECT_EQ(pictureKindFromSetting("sixel"), PictureKind::Sixel);
  EXPECT_EQ(pictureKindFromSetting("kitty"), PictureKind::Kitty);
  EXPECT_EQ(pictureKindFromSetting("iterm"), PictureKind::Iterm);
  EXPECT_EQ(pictureKindFromSetting("symbols"), PictureKind::Symbols);
  EXPECT_EQ(pictureKindFromSetting("none"), PictureKind::None);
  EXPECT_EQ(pictureKindFromSetting("auto"), std::nullopt);
  EXPECT_EQ(pictureKindFromSetting("SIXEL"), std::nullopt);
  EXPECT_EQ(pictureKindFromSetting(nullptr), std::nullopt);
}

TEST(ProbeAnswersTest, AnswersAreTakenOutAndKeysStay) {
  struct Case {
    std::string bytes;
    bool done;
    bool sixel;
    int cellWidth, cellHeight;
    std::string typed, left;
  };
  const Case cases[] = {
      {"\x1b[6;13;6t\x1b[?63;1;2;4;6;9c", true, true, 6, 13, "", ""},
      {"\x1b[?62;1;6c", true, false, 0, 0, "", ""},
      {"\x1b[?4c", true, false, 0, 0, "", ""},  // 4 as the class is no feature
      // Keys typed ahead, before, between and after the answers.
      {"a\x1b[A\x1b[6;16;8tb\x1b[?1;2cc", true, false, 8, 16, "a\x1b[Ab", "c"},
      // Still coming: the start of an answer waits for the rest.
      {"x\x1b[?63;", false, false, 0, 0, "x", "\x1b[?63;"},
      {"\x1b", false, false, 0, 0, "", "\x1b"},
  };
  for (const Case& c : cases) {
    std::string pending = c.bytes;
    ProbeAnswers answers;
    EXPECT_EQ(takeProbeAnswers(pending, answers), c.done) << c.bytes;
    EXPECT_EQ(answers.sixel, c.sixel) << c.bytes;
    EXPECT_EQ(answers.cellWidth, c.cellWidth) << c.bytes;
    EXPECT_EQ(answers.cellHeight, c.cellHeight) << c.bytes;
    // What follows the last answer is read on by the keys, not here.
    EXPECT_EQ(answers.typed + pending, c.typed + c.left) << c.bytes;
  }
}

TEST(PictureKindTest, TheDatabaseAndTheAnswersChooseThePicture) {
  struct Case {
    const char* term;
    bool asked, answered, sixel;
    PictureKind expected;
  };
  const Case cases[] = {
      // Not asked (the input is no terminal): the name alone decides.
      {"TERM=xterm-kitty", false, false, false, PictureKind::Kitty},
      {"TERM=foot", false, false, false, PictureKind::Sixel},
      {"TERM=tmux-256color", false, false, false, PictureKind::Symbols},
      {"TERM=xterm", true, true, true, PictureKind::Sixel},  // a VT340-like xterm
      {"TERM=xterm-256color", true, true, false, PictureKind::Symbols},
      {"TERM=foot", true, true, false, PictureKind::Symbols},  // it said it has none
      {"TERM=xterm-kitty", true, true, false, PictureKind::Kitty},
      // Asked and silent: no terminal that knows pixels, whatever its name.
      {"TERM=foot", true, false, false, PictureKind::Symbols},
      {"TERM=xterm-kitty", true, false, false, PictureKind::Symbols},
  };
  for (const Case& c : cases) {
    char* environment[] = {const_cast<char*>(c.term), nullptr};
    ProbeAnswers answers;
    answers.asked = c.asked;
    answers.answered = c.answered;
    answers.sixel = c.sixel;
    EXPECT_EQ(pictureKindFor(environment, answers), c.expected) << c.term;
  }
}

// A pseudo-terminal: the program's side, and the terminal's side that
// reads the probe and may answer it.
struct Pty {
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios modes{};
    tcgetattr(slave, &modes);
    cfmakeraw(&modes);
    tcsetattr(slave, TCSANOW, &modes);
  }
  ~Pty() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  std::string readProbe() const {
    std::string bytes;
    char buffer[64];
    pollfd request{master, POLLIN, 0};
    while (poll(&request, 1, 0) > 0) {
      const ssize_t count = read(master, buffer, sizeof buffer);
      if (count <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
  }
  int master = -1;
  int slave = -1;
};

TEST(ProbeTerminalTest, ATerminalThatAnswersNothingCostsAtMostTheWait) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  // A name that promises sixel: the silence outweighs it.
  char term[] = "TERM=foot";
  char* environment[] = {term, nullptr};
  const auto started = std::chrono::steady_clock::now();
  const TerminalAbilities abilities = probeTerminal(pty.slave, pty.slave, nullptr, environment);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_LT(took, std::chrono::milliseconds(kProbeMilliseconds + 40));
  EXPECT_EQ(abilities.picture, PictureKind::Symbols);
  EXPECT_TRUE(abilities.answers.asked);
  EXPECT_FALSE(abilities.answers.answered);
  EXPECT_EQ(pty.readProbe(), "\x1b[16t\x1b[c");
}

TEST(ProbeTerminalTest, AnswersChooseSixelAndKeysTypedMeanwhileAreKept) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  // The answers are waiting before the probe is written, as from a fast
  // terminal; a key was typed before them.
  const std::string answers = "q\x1b[6;20;10t\x1b[?63;1;4c";
  ASSERT_EQ(write(pty.master, answers.data(), answers.size()),
            static_cast<ssize_t>(answers.size()));
  char term[] = "TERM=xterm";
  char* environment[] = {term, nullptr};
  const auto started = std::chrono::steady_clock::now();
  const TerminalAbilities abilities = probeTerminal(pty.slave, pty.slave, nullptr, environment);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(50));
  EXPECT_EQ(abilities.picture, PictureKind::Sixel);
  EXPECT_EQ(abilities.answers.cellWidth, 10);
  EXPECT_EQ(abilities.answers.cellHeight, 20);
  EXPECT_EQ(abilities.answers.typed, "q");
}

TEST(ProbeTerminalTest, APipeOrAChoiceByHandIsNeverAsked) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  char term[] = "TERM=foot";
  char* environment[] = {term, nullptr};
  EXPECT_EQ(probeTerminal(pty.slave, pty.slave, "symbols", environment).picture,
            PictureKind::Symbols);
  EXPECT_EQ(probeTerminal(pty.slave, pty.slave, "none", environment).picture, PictureKind::None);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  EXPECT_EQ(probeTerminal(pipeFds[0], pty.slave, nullptr, environment).picture,
            PictureKind::Sixel);  // from the database alone
  close(pipeFds[0]);
  close(pipeFds[1]);
  EXPECT_EQ(pty.readProbe(), "");
}

}  // namespace
}  // namespace galo
