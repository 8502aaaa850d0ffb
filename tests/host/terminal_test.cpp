#include "host/terminal/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace galo {
namespace {

// A pseudo-terminal standing in for the user's: the program side (the
// slave) and the side a terminal emulator would read (the master).
struct PseudoTerminal {
  PseudoTerminal() {
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) ADD_FAILURE() << "no pty";
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~PseudoTerminal() {
    ::close(master);
    ::close(slave);
  }
  std::string readAll() const {
    std::string out;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
  int master = -1;
  int slave = -1;
};

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// The program takes the terminal (raw mode, a non-blocking open file, a
// hidden cursor) and is then ended by a signal. Returns how it ended.
int endBySignal(PseudoTerminal& tty, int signalNumber) {
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    Terminal terminal(tty.slave, tty.slave);
    terminal.enterRawMode();
    ::fcntl(tty.slave, F_SETFL, ::fcntl(tty.slave, F_GETFL) | O_NONBLOCK);
    terminal.write("\x1b[?25l\x1b[44mgrid");
    terminal.setLeavingBytes("\x1b[7;1H\r\n");
    ::raise(signalNumber);
    ::_exit(99);  // not reached: the signal ends the process
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(TerminalTest, EveryEndingSignalGivesTheTerminalBackAndEndsWithThatSignal) {
  // Every signal whose default action ends the process: those a user or
  // another program sends, the resource limit on processor time, and the
  // crashes.
  for (int signalNumber :
       {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGPWR,
        SIGSTKFLT, SIGXCPU, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) {
    PseudoTerminal tty;
    termios before{};
    ASSERT_EQ(::tcgetattr(tty.slave, &before), 0);
    const int flagsBefore = ::fcntl(tty.slave, F_GETFL);

    const int status = endBySignal(tty, signalNumber);
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signalNumber);
    // The shell sees the signal itself: 128 + n, 130 for Ctrl+C.
    EXPECT_EQ(WTERMSIG(status), signalNumber) << strsignal(signalNumber);

    termios after{};
    ASSERT_EQ(::tcgetattr(tty.slave, &after), 0);
    EXPECT_TRUE(sameModes(before, after)) << strsignal(signalNumber);
    EXPECT_EQ(::fcntl(tty.slave, F_GETFL), flagsBefore) << strsignal(signalNumber);
    const std::string shown = tty.readAll();
    // Colours reset, the cursor below the screen, the cursor shown: in
    // that order, after what the program drew.
    const std::size_t drawn = shown.find("grid");
    const std::size_t reset = shown.find("\x1b[0m", drawn);
    const std::size_t below = shown.find("\x1b[7;1H", reset);
    const std::size_t cursor = shown.find("\x1b[?25h", below);
    EXPECT_NE(drawn, std::string::npos) << strsignal(signalNumber);
    EXPECT_NE(reset, std::string::npos) << strsignal(signalNumber);
    EXPECT_NE(below, std::string::npos) << strsignal(signalNumber);
    EXPECT_NE(cursor, std::string::npos) << strsignal(signalNumber);
  }
}

// A write into a pipe whose reader has gone, or past the file-size limit,
// fails with an error the program reports instead of ending it silently
// with the terminal raw.
TEST(TerminalTest, WriteErrorsAreErrorsNotSignals) {
  for (const auto& [signalNumber, expectedError] :
       {std::pair{SIGPIPE, EPIPE}, std::pair{SIGXFSZ, EFBIG}}) {
    PseudoTerminal tty;
    const pid_t child = ::fork();
    if (child == 0) {
      Terminal terminal(tty.slave, tty.slave);
      terminal.enterRawMode();
      int error = 0;
      if (signalNumber == SIGPIPE) {
        int fds[2];
        if (::pipe(fds) != 0) ::_exit(98);
        ::close(fds[0]);
        if (::write(fds[1], "x", 1) < 0) error = errno;
      } else {
        const rlimit oneKilobyte{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &oneKilobyte);
        char name[] = "/tmp/galo-fsize-XXXXXX";
        const int fd = ::mkstemp(name);
        ::unlink(name);
        const std::string block(4096, 'x');
        if (::write(fd, block.data(), block.size()) >= 0 &&
            ::write(fd, block.data(), block.size()) < 0) {
          error = errno;
        }
      }
      ::_exit(error == expectedError ? 0 : 97);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << strsignal(signalNumber) << " ended the program";
    EXPECT_EQ(WEXITSTATUS(status), 0) << strsignal(signalNumber);
  }
}

// A parent that ignores SIGCHLD hands that on; the program must still be
// able to wait for the children it starts (lp).
TEST(TerminalTest, AnInheritedIgnoredChildSignalIsGivenItsDefaultBack) {
  PseudoTerminal tty;
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGCHLD, SIG_IGN);
    Terminal terminal(tty.slave, tty.slave);
    const pid_t grandchild = ::fork();
    if (grandchild == 0) ::_exit(7);
    int status = 0;
    const pid_t waited = ::waitpid(grandchild, &status, 0);
    ::_exit(waited == grandchild && WIFEXITED(status) && WEXITSTATUS(status) == 7 ? 0 : 96);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TerminalTest, RawModeKeepsSignalsAndEnterButDropsEchoAndLineEditing) {
  PseudoTerminal tty;
  termios before{};
  ASSERT_EQ(::tcgetattr(tty.slave, &before), 0);
  {
    Terminal terminal(tty.slave, tty.slave);
    terminal.enterRawMode();
    termios raw{};
    ASSERT_EQ(::tcgetattr(tty.slave, &raw), 0);
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON), 0U);
    EXPECT_NE(raw.c_lflag & ISIG, 0U);
    EXPECT_EQ(raw.c_iflag & ICRNL, 0U);  // Enter stays 13
    EXPECT_EQ(raw.c_cc[VMIN], 1);

    // Keys come through one by one, unechoed.
    ASSERT_EQ(::write(tty.master, "a\r", 2), 2);
    char keys[8] = {};
    ASSERT_EQ(::read(tty.slave, keys, sizeof keys), 2);
    EXPECT_EQ(std::string(keys, 2), "a\r");
    EXPECT_EQ(tty.readAll(), "");

    terminal.write("\x1b[?25l");
    terminal.restore();
    termios restored{};
    ASSERT_EQ(::tcgetattr(tty.slave, &restored), 0);
    EXPECT_TRUE(sameModes(before, restored));
    EXPECT_EQ(tty.readAll(), "\x1b[?25l\x1b[0m\x1b[?25h");
    terminal.restore();  // twice is harmless and writes nothing more
    EXPECT_EQ(tty.readAll(), "");
  }
  struct sigaction afterwards {};
  ::sigaction(SIGINT, nullptr, &afterwards);
  EXPECT_EQ(afterwards.sa_handler, SIG_DFL);  // the handlers go with the terminal
}

TEST(TerminalTest, APipeOrFileIsLeftAlone) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  {
    Terminal terminal(pipeFds[0], pipeFds[1]);
    EXPECT_FALSE(terminal.inputIsTerminal());
    EXPECT_FALSE(terminal.outputIsTerminal());
    terminal.enterRawMode();
    terminal.restore();
  }
  ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  char byte = 0;
  EXPECT_EQ(::read(pipeFds[0], &byte, 1), -1);  // no restore bytes in a pipe
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

}  // namespace
}  // namespace galo
