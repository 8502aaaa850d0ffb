#pragma once
// The user's terminal: stdin in raw mode for the keyboard, stdout for the
// screen, and both given back exactly as they were found however the
// program ends (a normal end, Ctrl+C, a hang-up, a crash, a suspension).
#include <string_view>

namespace galo {

struct TerminalSize {
  int columns = 80;
  int rows = 25;
  // The text area in pixels, where the terminal tells it (0 where not).
  int pixelWidth = 0;
  int pixelHeight = 0;
  bool operator==(const TerminalSize&) const = default;
};

// What the terminal presenter needs from the terminal it draws on. The
// process's terminal is a Terminal; tests hand in a fake that keeps the
// bytes.
class TerminalPort {
 public:
  virtual ~TerminalPort() = default;
  // Writes all the bytes; the presenter hands over one refresh at a time.
  virtual void write(std::string_view bytes) = 0;
  virtual TerminalSize size() = 0;
  // Set when the terminal was resized or the program came back from a
  // suspension: the presenter must look at the size again and draw
  // everything anew.
  virtual bool redrawRequested() const = 0;
  virtual void clearRedrawRequest() = 0;
  // The bytes that leave the cursor below what is on the screen, written
  // should a signal end the program before the presenter can finish.
  virtual void setLeavingBytes(std::string_view bytes) = 0;
};

// The process's terminal (stdin and stdout). Only one exists at a time: the
// signal handlers reach it through static state, precomputed so that they
// need only async-signal-safe calls (fcntl, tcsetattr, poll, write). An
// ending signal gives the terminal its modes back first and its restoring
// bytes within a bound, then ends the program with that signal's status,
// however stalled the terminal is.
class Terminal final : public TerminalPort {
 public:
  // Notes stdin's modes and flags as found, installs the exit handler and
  // the process's signal handling (host/signals.h), and has every ending
  // signal restore the terminal first. Ctrl+Z gives the terminal back
  // before suspending, and the return brings raw mode back and asks for a
  // full redraw; a resize asks for a redraw at the new size.
  Terminal(int inputFd = 0, int outputFd = 1);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool inputIsTerminal() const { return inputIsTerminal_; }
  bool outputIsTerminal() const { return outputIsTerminal_; }

  // Keys arrive one by one and are not echoed; Ctrl+C still interrupts.
  // With stdin a pipe, stdout's terminal stops echoing what is typed.
  void enterRawMode();
  // Modes and file flags as found, colours reset, the cursor shown. Safe to
  // call more than once.
  void restore();
  // The program is ending: from here on a terminal that takes nothing for
  // two seconds is given up, so that neither the last screen nor the bytes
  // that restore the terminal can hold the end for long.
  void startEnding();

  // Writes wait for a terminal that is not reading (without blocking in
  // write(2), so that an ending signal can give it up). A terminal that is
  // gone without a hang-up (EIO, ENXIO) ends the program with SIGHUP, as a
  // hang-up would.
  void write(std::string_view bytes) override;
  TerminalSize size() override;
  bool redrawRequested() const override;
  void clearRedrawRequest() override;
  void setLeavingBytes(std::string_view bytes) override;

 private:
  bool inputIsTerminal_;
  bool outputIsTerminal_;
};

// Writes every byte to fd, waiting when it is non-blocking and full and
// retrying after signals. Returns false when the fd refuses the bytes.
bool writeAllBytes(int fd, std::string_view bytes);

}  // namespace galo
