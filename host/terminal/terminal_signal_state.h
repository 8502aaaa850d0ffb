#pragma once
// The process's terminal as its signal handlers see it. A signal handler
// can reach only static state and make only async-signal-safe calls, so
// everything the handlers need is worked out here beforehand and nothing
// is allocated or formatted while a handler runs. Only the terminal's own
// sources include this header.
#include <signal.h>
#include <termios.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace galo {

// Colours back to the terminal's own and the cursor shown again.
constexpr std::string_view kResetColoursBytes = "\x1b[0m";
constexpr std::string_view kShowCursorBytes = "\x1b[?25h";
constexpr std::size_t kLeavingCapacity = 64;

// How long the program still waits for a terminal that takes nothing. An
// ending signal gives its own bytes this long (after at most half a second
// for the frame being written), so that a supervisor's kill ends the
// program within a second however stalled the line is. At a normal end the
// last screen (a verdict, say, that a script reads once the terminal
// resumes) is given up only once the terminal has taken nothing for two
// seconds.
constexpr int64_t kSignalWriteNanoseconds = 300'000'000;
constexpr int kStalledExitMilliseconds = 2000;

// How writes wait for a terminal that is not reading.
enum class Leaving : int {
  No,       // as long as it takes: the user may have paused the terminal
  Stalled,  // until the terminal has taken nothing for kStalledExitMilliseconds
  Now,      // until giveUpAt, an ending signal's deadline
};

// Everything the signal handlers need. Handlers run on the program's
// thread only (the device threads block signals), but the video device
// writes frames beside it: what both touch is atomic, and a handler lets
// the frame being written finish before it writes its own bytes.
struct TerminalState {
  int inputFd = 0;
  int outputFd = 1;
  // The terminal whose modes are changed: stdin's, or stdout's when stdin
  // is a pipe (so that keys typed meanwhile do not echo over the screen);
  // -1 when neither is a terminal.
  int modeFd = -1;
  bool outputIsTerminal = false;
  termios found{};  // stdin's modes as the program found them
  termios raw{};
  int inputFlagsFound = -1;  // file status flags (O_NONBLOCK), as found
  int outputFlagsFound = -1;
  // Flags in use when the program was suspended, to be put back on resume.
  int inputFlagsInUse = -1;
  int outputFlagsInUse = -1;
  volatile sig_atomic_t installed = 0;
  volatile sig_atomic_t rawWanted = 0;  // raw mode is on, or returns on resume
  volatile sig_atomic_t rawActive = 0;
  std::atomic<int> outputTouched{0};  // something was written to stdout
  // A second open file of the output terminal, non-blocking, so that no
  // write ever has to wait inside write(2): the file that the program was
  // given is shared with the shell and keeps its flags. -1 where the
  // terminal cannot be opened again; writes then block as the file does.
  int quickFd = -1;
  // Rung (and never emptied) when the program starts leaving, so that a
  // write waiting for a stalled terminal looks at its bound at once.
  int leavingWakeFd = -1;
  std::atomic<int> leavingState{static_cast<int>(Leaving::No)};
  std::atomic<int64_t> giveUpAt{0};  // CLOCK_MONOTONIC nanoseconds
  // A write was given up midway: the terminal may be inside a sequence.
  std::atomic<int> cutShort{0};
  std::atomic<int> hangUpSent{0};
  std::atomic<int> redraw{0};
  // Two buffers for the leaving bytes: the main code fills the one not in
  // use and then flips the index, so a handler always reads a whole one.
  std::array<std::array<char, kLeavingCapacity>, 2> leaving{};
  std::array<std::atomic<int>, 2> leavingLength{};
  std::atomic<int> leavingIndex{0};
};

// The one terminal's state (only one Terminal exists at a time).
extern TerminalState terminalState;

// ---- Bounded writes (terminal_output.cpp).

// Writes to the terminal without ever blocking in write(2): whatever the
// terminal does not take waits in poll(2), until deadline (CLOCK_MONOTONIC
// nanoseconds) or within the leaving bound (deadline 0). A terminal that
// is gone (EIO, ENXIO: the emulator closed without a hang-up) ends the
// program as a hang-up would, once.
bool writeToTerminal(const char* data, std::size_t size, int64_t deadline = 0);
// From here on writes wait no longer than leaving allows. The state only
// ever tightens: a signal during the normal end still ends within its own
// bound.
void startLeaving(Leaving leaving);

// ---- Giving the terminal back (terminal_restore.cpp).

// Gives the terminal back: its modes first, which never wait for the
// output, then the bytes, which wait for a stalled terminal until
// deadline at most (0: as the leaving state allows). leaveCursor: also
// move the cursor below the screen's contents, so that the shell's prompt
// does not overwrite them.
void restoreNow(bool leaveCursor, int64_t deadline);
void enterRawNow();
// Has the terminal given back at exit and by every ending signal, first;
// with modes (a terminal whose modes the program changes) also around a
// suspension, and with resizes (the output is a terminal) redrawn after a
// resize.
void installTerminalHooks(bool modes, bool resizes);
void removeTerminalHooks();

}  // namespace galo
