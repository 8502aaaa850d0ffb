#pragma once
// The emulated PC as the program sees it: the display, the keyboard, the
// clock, random numbers, the printer, the report file and the exit. The
// outside sources (clock, keys, printer, file system) reach it as small
// interfaces, so that a test builds exactly the world it needs.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/display/display.h"
#include "platform/keyboard.h"
#include "platform/presenter.h"
#include "platform/printer.h"
#include "platform/random.h"
#include "platform/refresh_pacing.h"
#include "platform/report_file.h"
#include "platform/result_store.h"
#include "platform/system_facts.h"

namespace galo {

class Machine {
 public:
  Machine(Clock& clock, Printer& printer, ReportFiles& reportFiles);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Display display;
  Keyboard keyboard;
  Random random;

  // The presenter that shows the display; none (nullptr) shows nothing.
  void setPresenter(Presenter* presenter) { presenter_ = presenter; }
  Presenter* presenter() const { return presenter_; }
  // The program's arguments as the operating system handed them over.
  void setArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
  const std::vector<std::string>& arguments() const { return arguments_; }

  // The streams, the results files and the facts about the real machine,
  // for the command-line features. A machine without them (most tests)
  // fails with PlatformFailure when one is asked for.
  void setConsole(Console* console) { console_ = console; }
  void setResultStore(ResultStore* store) { resultStore_ = store; }
  void setSystemProbe(SystemProbe* probe) { systemProbe_ = probe; }
  Console& console();
  ResultStore& resultStore();
  SystemProbe& systemProbe();

  // ---- Services of the PC, as the program calls them.
  // The text typed after the program name: the arguments joined by single
  // blanks, leading blanks removed, a-z upper-cased, cut before a carriage
  // return or NUL; trailing blanks stay.
  std::string commandTail() const;
  std::string pollKey();
  // One memory load and a compare while the timer's tick count stands
  // still: the reading cannot have changed then. Only when the count moves
  // is the clock really read (and the screen handed to the presenter).
  float secondsSinceMidnight() {
    if (clockStandsStill()) return lastClockSeconds_;
    return readClockOnTick();
  }
  // True while the tick count has not moved since the last reading, so
  // that the reading would be the same. Always false without a timer
  // device (a virtual clock in tests): every reading then reads the clock.
  bool clockStandsStill() const { return ticksStillAt(ticksSeen()); }
  // clockStandsStill in two halves, for a loop that keeps the count last
  // seen at hand while it compares: a byte stored into the framebuffer may
  // alias any member, so the compiler would fetch it again after every
  // pixel. The count seen changes only when the clock is read.
  uint32_t ticksSeen() const { return seenTicks_; }
  bool ticksStillAt(uint32_t seen) const {
    return timerTicks_.load(std::memory_order_relaxed) == seen;
  }
  // Reads the clock now, whatever the tick count says: the timed loop's
  // rare path, once clockStandsStill() has said the count moved.
  float readClockOnTick();
  // Shows a changed screen, then gives the processor away until the tick
  // count moves (a pause's wait); returns at once without a timer device.
  void awaitClockTick();
  void randomize(double seed) { random.randomize(seed); }
  float rnd() { return random.rnd(); }
  void printerPrint(std::string_view text, bool lineBreak) { printer_.print(text, lineBreak); }
  void submitPrinterJob() { printer_.submitJob(); }
  void openReportFile(std::string_view name) { reportFiles_.open(name); }
  void filePrint(std::string_view text, bool lineBreak) { reportFiles_.print(text, lineBreak); }
  void closeReportFile() { reportFiles_.close(); }
  // Ends the program with the screen as it is (throws ProgramExit, which the
  // entry catches to finish the presenters and restore the terminal).
  [[noreturn]] void exitProgram(int status = 0);
  // Ends the program with a one-line note for stderr (a wrong option, a
  // result file that cannot be read).
  [[noreturn]] void exitProgram(int status, std::string note);

  Clock& clock() { return clock_; }
  // The tick count a timer device beside the program advances (the PC's
  // timer interrupt). Once attached, readings between two ticks cost one
  // memory load.
  std::atomic<uint32_t>& attachTimerDevice(TimerControl& control);
  // A request to stop the run under way, set from outside the program (a
  // signal's handler: a lock-free atomic) and read at every clock reading
  // that really reads the clock, never inside a timed element. Null: no
  // one asks.
  void setStopRequest(const std::atomic<int>* request) { stopRequest_ = request; }
  // Whoever blocks the program until a key may have come (the host's
  // input device). Without one an idle keyboard sleeps on the clock.
  void setKeyWaiter(KeyWaiter* waiter);
  // Shows the display now if a refresh is due (1/60 s since the last one,
  // or twenty times the last refresh's cost if that is longer; or the mode
  // changed). Called from key polls and clock reads only; busy (a clock
  // read) also honours the presenter's busy interval.
  void refreshIfDue(int64_t steadyNanoseconds, bool busy = false);
  // Shows the screen at once if anything changed: the program is about to
  // block waiting for a key, and what it drew must be seen meanwhile.
  void refreshBeforeWaiting(int64_t steadyNanoseconds);
  // Shows the final screen; called once as the program ends.
  void finishPresenter();

  // Whether a person can see the screen now (a presenter shows it).
  bool screenIsShown() const;
  // A failure of the printer, the report file or a picture that the
  // program told on the screen, shownOnScreen saying whether anyone could
  // see it. One that was seen is taken as read once the next key arrives.
  void noteFailure(std::string message, bool shownOnScreen);
  // Tells the presenter the note that goes with a failure on the screen
  // (empty when the failure is cleared).
  void showFailureNote(std::string_view note);
  // Failures nobody can be said to have seen: shown while the screen was
  // not, or still the last thing shown when the program ended before
  // another key came (a script whose input ended). The host tells them on
  // stderr and ends with a failing status, so no result is lost silently.
  std::vector<std::string> unseenFailures() const;

 private:
  Clock& clock_;
  Printer& printer_;
  ReportFiles& reportFiles_;
  Presenter* presenter_ = nullptr;
  Console* console_ = nullptr;
  ResultStore* resultStore_ = nullptr;
  SystemProbe* systemProbe_ = nullptr;
  const std::atomic<int>* stopRequest_ = nullptr;
  std::vector<std::string> arguments_;
  RefreshPacing pacing_;
  std::vector<std::string> failuresNotShown_;
  std::vector<std::string> failuresNotYetRead_;
  // The tick count comes first, beside what the timed loop compares it
  // with, so that a reading between ticks touches one cache line.
  std::atomic<uint32_t> timerTicks_{0};
  uint32_t seenTicks_ = ~uint32_t{0};
  float lastClockSeconds_ = 0;
  bool timerAttached_ = false;
  TimerControl* timerControl_ = nullptr;
  uint64_t lastChangeCount_ = ~uint64_t{0};
  ScreenMode lastMode_ = ScreenMode::TextMode;
};

}  // namespace galo
