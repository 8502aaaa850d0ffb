#include "host/terminal/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "host/devices/device_thread.h"
#include "support/file_size_limit.h"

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
    if (master >= 0) ::close(master);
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
        const testkit::FileSizeLimit limit(1024, testkit::LimitSignal::LeftAlone);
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

// Waits for a child to end, up to a deadline that only tells a hang from
// an end; how fast the end comes is the end-to-end test's to judge.
bool endsWithin(pid_t child, std::chrono::seconds deadline, int& status) {
  const auto giveUp = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < giveUp) {
    if (::waitpid(child, &status, WNOHANG) == child) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return false;
}

// A terminal that has stopped reading (the user's emulator hung, a pane
// scrolled back, a link gone quiet) holds no ending up: an ending signal
// or the program's own end, while a frame is stuck on its way, ends the
// program with the terminal's modes as they were found.
TEST(TerminalTest, AStalledTerminalHoldsNoEndUp) {
  constexpr int kNormalEnd = 0;
  for (int ending : {SIGTERM, SIGINT, SIGHUP, kNormalEnd}) {
    PseudoTerminal tty;
    termios before{};
    ASSERT_EQ(::tcgetattr(tty.slave, &before), 0);
    const int flagsBefore = ::fcntl(tty.slave, F_GETFL);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(go[1]);
      Terminal terminal(tty.slave, tty.slave);
      terminal.enterRawMode();
      // The video device's frame, far more than the terminal holds.
      std::thread frame = startDeviceThread([&] { terminal.write(std::string(4 << 20, 'x')); });
      // poll, where a signal's handler runs at once also under
      // ThreadSanitizer (which holds signals back during a read).
      pollfd start{go[0], POLLIN, 0};
      while (::poll(&start, 1, -1) < 0) {
      }
      terminal.startEnding();
      frame.join();
      terminal.restore();
      ::_exit(0);
    }
    ::close(go[0]);
    // The terminal's side holds all it can: the program's writes wait.
    int unread = 0;
    for (int look = 0; look < 5000 && unread < 4095; ++look) {
      ::ioctl(tty.master, FIONREAD, &unread);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GE(unread, 4095) << "the terminal's buffer never filled";
    if (ending == kNormalEnd) {
      ASSERT_EQ(::write(go[1], "!", 1), 1);
    } else {
      ::kill(child, ending);
    }
    int status = 0;
    ASSERT_TRUE(endsWithin(child, std::chrono::seconds(10), status))
        << "still running, ending " << ending;
    ::close(go[1]);
    if (ending == kNormalEnd) {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(ending);
      EXPECT_EQ(WTERMSIG(status), ending) << strsignal(ending);
    }
    termios after{};
    ASSERT_EQ(::tcgetattr(tty.slave, &after), 0);
    EXPECT_TRUE(sameModes(before, after)) << "ending " << ending;
    EXPECT_EQ(::fcntl(tty.slave, F_GETFL), flagsBefore) << "ending " << ending;
  }
}

// A terminal that is gone without a hang-up (its emulator closed the
// line, writes fail with EIO) ends the program as a hang-up does.
TEST(TerminalTest, ATerminalGoneWithoutAHangUpEndsTheProgramAsOne) {
  PseudoTerminal tty;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(go[1]);
    ::close(tty.master);
    Terminal terminal(tty.slave, tty.slave);
    terminal.enterRawMode();
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(go[0], &byte, 1);
    std::thread frame = startDeviceThread([&] { terminal.write("frame"); });
    frame.join();
    // The hang-up is on its way to the program's thread; a program that
    // carried on would end here.
    for (;;) ::pause();
  }
  ::close(go[0]);
  ::close(tty.master);
  tty.master = -1;
  ASSERT_EQ(::write(go[1], "!", 1), 1);
  int status = 0;
  ASSERT_TRUE(endsWithin(child, std::chrono::seconds(10), status));
  ::close(go[1]);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGHUP);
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
