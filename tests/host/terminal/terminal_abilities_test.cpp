/*
 * Checks how the host picks a way to draw pictures: from a setting given by hand, from the
 * environment, and from what the terminal answers to a question. The first tests feed tables of
 * cases to the plain functions that parse a setting, read one answer and weigh the results. The
 * later ones run TerminalProbe against a pseudo-terminal, where the test plays the terminal. There
 * the constructor writes the question, another thread may hand in answers through record(), and
 * choose() turns what is known into a picture kind.
 */
#include "host/terminal/terminal_abilities.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace galo {
namespace {

// Matching is exact and in lower case, so "SIXEL" is no setting. An empty optional means that
// nothing was chosen by hand, which holds for "auto" and for a null pointer alike.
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

TEST(ProbeAnswersTest, AnswersAreReadAndCellsNoFontHasIgnored) {
  struct Case {
    std::string parameters;
    char final;
    // The return value and the flag differ: a cell report is taken as an answer (true) but leaves
    // answered false, since only the 'c' reply marks the terminal as having answered.
    bool answer, answered, sixel;
    int cellWidth, cellHeight;
  };
  // A 't' report gives the height before the width: "6;13;6" becomes a cell 6 wide and 13 high.
  // The accepted edges here are 4 x 6 and 64 x 128; one step past an edge, as in 65 wide or 129
  // high, leaves both sizes at 0.
  const Case cases[] = {
      {"?63;1;2;4;6;9", 'c', true, true, true, 0, 0},
      {"?62;1;6", 'c', true, true, false, 0, 0},
      {"?4", 'c', true, true, false, 0, 0},  // 4 as the class is no feature
      {"?65;1;2;4;6;7;8;9;15;18;21;22;28;29", 'c', true, true, true, 0, 0},
      {"6;13;6", 't', true, false, false, 6, 13},
      {"6;128;64", 't', true, false, false, 64, 128},
      {"6;6;4", 't', true, false, false, 4, 6},
      // Cells no font has: taken as answers, and ignored.
      {"6;0;0", 't', true, false, false, 0, 0},
      {"6;1;1", 't', true, false, false, 0, 0},
      {"6;99999;99999", 't', true, false, false, 0, 0},
      {"6;129;8", 't', true, false, false, 0, 0},
      {"6;16;3", 't', true, false, false, 0, 0},
      {"6;16;65", 't', true, false, false, 0, 0},
      {"6;-16;-8", 't', true, false, false, 0, 0},
      {"6;99999999999999999999;8", 't', true, false, false, 0, 0},
      // Not answers of the probe: keys and other reports.
      {"", 'A', false, false, false, 0, 0},
      {"1;5", 'A', false, false, false, 0, 0},
      {"6", 't', false, false, false, 0, 0},
      {"8;25;80", 't', false, false, false, 0, 0},
      {">1;10;0", 'c', false, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh object for each case, so that an ignored cell shows as 0 x 0 and not as the size
    // left by the case before.
    ProbeAnswers answers;
    EXPECT_EQ(readProbeAnswer(c.parameters, c.final, answers), c.answer) << c.parameters;
    EXPECT_EQ(answers.answered, c.answered) << c.parameters;
    EXPECT_EQ(answers.sixel, c.sixel) << c.parameters;
    EXPECT_EQ(answers.cellWidth, c.cellWidth) << c.parameters;
    EXPECT_EQ(answers.cellHeight, c.cellHeight) << c.parameters;
  }
}

TEST(PictureKindTest, TheDatabaseAndTheAnswersChooseThePicture) {
  struct Case {
    const char* term;
    bool asked, answered, sixel;
    PictureKind expected;
  };
  // The same name can give three results. TERM=foot is Sixel when not asked, and Symbols when it
  // answered without sixel or stayed silent. A missing sixel feature does not count against kitty,
  // which draws by another protocol, but silence does.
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
    // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal.
    master = posix_openpt(O_RDWR | O_NOCTTY);
    // A constructor cannot use ASSERT, so a failure leaves slave at -1 and each test checks for
    // that before it goes on.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios modes{};
    tcgetattr(slave, &modes);
    // Raw mode turns off echo, line buffering and output translation, so the master reads the
    // question byte for byte as it was written.
    cfmakeraw(&modes);
    tcsetattr(slave, TCSANOW, &modes);
  }
  ~Pty() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  // Takes what has already arrived and removes it, so a second call returns only newer bytes.
  std::string readProbe() const {
    std::string bytes;
    char buffer[64];
    pollfd request{master, POLLIN, 0};
    // A timeout of 0 never blocks: with nothing written the result is an empty string, which the
    // last test relies on.
    while (poll(&request, 1, 0) > 0) {
      const ssize_t count = read(master, buffer, sizeof buffer);
      // Without this exit a hung-up slave would spin the loop, as poll() goes on reporting the
      // hangup.
      if (count <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
  }
  int master = -1;
  int slave = -1;
};

TEST(PixelsPromisedTest, TheNameTheDatabaseOrTheTerminalsVariablesPromisePixels) {
  struct Case {
    std::vector<const char*> environment;
    bool promised;
  };
  const Case cases[] = {
      {{"TERM=foot"}, true},
      {{"TERM=xterm-kitty"}, true},
      {{"TERM=dumb"}, false},
      {{"TERM=tmux-256color"}, false},
      {{"TERM=xterm-256color", "KITTY_WINDOW_ID=1"}, true},
      {{"TERM=xterm-256color", "WEZTERM_PANE=0"}, true},
      {{"TERM=xterm-256color", "TERM_PROGRAM=WezTerm"}, true},
      {{"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"}, true},
      {{"TERM=xterm-256color", "LC_TERMINAL=iTerm2"}, true},
      {{"TERM=dumb", "TERM_PROGRAM=tmux"}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    std::vector<char*> environment;
    for (const char* entry : c.environment) environment.push_back(const_cast<char*>(entry));
    // The list ends with a null pointer, as environ does; the empty case is therefore a list of
    // that null alone.
    environment.push_back(nullptr);
    // The last entry labels the case, since several share the same TERM. back() needs a non-empty
    // vector, hence the test before it.
    EXPECT_EQ(pixelsPromised(environment.data()), c.promised)
        << (c.environment.empty() ? "" : c.environment.back());
  }
}

TEST(TerminalProbeTest, AsksAtOnceWaitsForNothingAndTakesALateAnswer) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  char term[] = "TERM=foot";
  char* environment[] = {term, nullptr};
  TerminalProbe probe(pty.slave, pty.slave, nullptr, environment);
  EXPECT_TRUE(probe.asked());
  // readProbe() does not wait, so this also shows that the question was out by the time the
  // constructor returned.
  EXPECT_EQ(pty.readProbe(), kProbeQuestion);
  // The answer comes from the keyboard's thread while the first graphics
  // screen already waits for it.
  std::thread keyboard([&probe] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ProbeAnswers answers;
    answers.cellWidth = 10;
    answers.cellHeight = 20;
    probe.record(answers);  // the cell first, which ends no wait
    // The same object is sent again with the cell still in it, so this test does not show whether
    // record() merges separate answers.
    answers.answered = true;
    answers.sixel = true;
    probe.record(answers);
  });
  const TerminalProbe::Choice choice = probe.choose();
  // Only EXPECT may stand between starting the thread and joining it: a failed ASSERT would return
  // and destroy a joinable thread, which ends the process.
  keyboard.join();
  EXPECT_EQ(choice.picture, PictureKind::Sixel);
  EXPECT_TRUE(choice.answers.asked);
  EXPECT_EQ(choice.answers.cellWidth, 10);
  EXPECT_EQ(choice.answers.cellHeight, 20);
  EXPECT_FALSE(probe.promisedPixelsButShowedSymbols());
}

TEST(TerminalProbeTest, ASilentTerminalGetsSymbolsAndAHintWherePixelsWerePromised) {
  for (const char* name : {"TERM=foot", "TERM=dumb"}) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    char* environment[] = {const_cast<char*>(name), nullptr};
    TerminalProbe probe(pty.slave, pty.slave, nullptr, environment);
    EXPECT_TRUE(probe.asked()) << name;
    const TerminalProbe::Choice choice = probe.choose();
    EXPECT_EQ(choice.picture, PictureKind::Symbols) << name;
    EXPECT_FALSE(choice.answers.answered) << name;
    // Both names end up with symbols, but only foot had promised pixels, so only there is a hint
    // due. The string_view makes this a comparison of text, not of pointers.
    EXPECT_EQ(probe.promisedPixelsButShowedSymbols(), std::string_view(name) == "TERM=foot")
        << name;
  }
}

// A run that ends before the answer came waits for it, so that the shell
// after it does not read it; a terminal that never answers holds the end
// up no longer than the question's wait. TERM=dumb promises no pixels, so
// nothing else waits for the answer.
TEST(TerminalProbeTest, TheEndWaitsForALateAnswerWithinTheQuestionsWait) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  char term[] = "TERM=dumb";
  char* environment[] = {term, nullptr};
  TerminalProbe probe(pty.slave, pty.slave, nullptr, environment);
  ASSERT_TRUE(probe.asked());
  std::thread keyboard([&probe] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ProbeAnswers answers;
    answers.answered = true;
    probe.record(answers);
  });
  probe.awaitAnswerBeforeLeaving();
  // The answer comes after 50 ms, so finding it here shows that the call above waited for it.
  EXPECT_TRUE(probe.choose().answers.answered);
  keyboard.join();

  TerminalProbe silent(pty.slave, pty.slave, nullptr, environment);
  ASSERT_TRUE(silent.asked());
  // No time is measured: the check is that this call returns at all, although nothing is ever
  // recorded for this probe.
  silent.awaitAnswerBeforeLeaving();
  EXPECT_FALSE(silent.choose().answers.answered);
}

TEST(TerminalProbeTest, APipeOrAChoiceByHandIsNeverAsked) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  char term[] = "TERM=foot";
  char* environment[] = {term, nullptr};
  for (const auto& [setting, expected] :
       {std::pair{"symbols", PictureKind::Symbols}, std::pair{"none", PictureKind::None}}) {
    TerminalProbe probe(pty.slave, pty.slave, setting, environment);
    EXPECT_FALSE(probe.asked()) << setting;
    // TERM=foot alone would give Sixel, so these results show that the setting outranks the
    // environment.
    EXPECT_EQ(probe.choose().picture, expected) << setting;
    EXPECT_FALSE(probe.promisedPixelsButShowedSymbols()) << setting;
  }
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  // The output is still a terminal, but the input is a pipe, through which the terminal's answer
  // could not come back.
  TerminalProbe fromPipe(pipeFds[0], pty.slave, nullptr, environment);
  EXPECT_FALSE(fromPipe.asked());
  EXPECT_EQ(fromPipe.choose().picture, PictureKind::Sixel);  // from the database alone
  close(pipeFds[0]);
  close(pipeFds[1]);
  // Covers the three probes above at once: each had the terminal as its output, and none wrote a
  // question to it.
  EXPECT_EQ(pty.readProbe(), "");
}

}  // namespace
}  // namespace galo
