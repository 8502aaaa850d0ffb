#include "host/host.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/devices/input_device.h"
#include "host/devices/key_queue.h"
#include "host/devices/timer_device.h"
#include "host/devices/video_device.h"
#include "host/host_presenter.h"
#include "host/host_system_probe.h"
#include "host/run_outcome.h"
#include "host/system/disk_report_files.h"
#include "host/system/disk_result_store.h"
#include "host/system/host_console.h"
#include "host/system/lp_printer.h"
#include "host/system/picture.h"
#include "host/system/signals.h"
#include "host/system/standard_streams.h"
#include "host/system/system_clock.h"
#include "host/system/wake_event.h"
#include "host/terminal/device_signals.h"
#include "host/terminal/terminal.h"
#include "host/terminal/terminal_abilities.h"
#include "host/terminal/terminal_presenter.h"
#include "host/window/window_presenter_sdl.h"
#include "platform/fill_in.h"
#include "platform/platform_failure.h"
#include "platform/scan_code.h"

namespace galo {
namespace {

// F12 saves a picture of the screen; the program never sees the key.
const std::string kPictureKey = extendedKey(ScanCode::F12);

std::string fileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The window's keys. While a snapshot that may open the window is still on
// its way to the video device, the window counts as shown: a program that
// starts waiting right after drawing must not find "no key can come".
class WindowKeys final : public KeySource {
 public:
  WindowKeys(KeyQueue& queue, const VideoDevice& video) : queue_(queue), video_(video) {}
  void pump(Keyboard& keyboard, double idleSeconds) override { queue_.pump(keyboard, idleSeconds); }
  bool ended() const override { return queue_.ended() && video_.caughtUp(); }

 private:
  KeyQueue& queue_;
  const VideoDevice& video_;
};

// Standard input first: the lowest free descriptor is the one it takes.
bool holdStandardStreams() {
  const bool stdinClosed = holdClosedStandardInput();
  holdClosedStandardStreams();
  return stdinClosed;
}

// Named as GALO_PICTURE names them.
constexpr const char* kPictureNames[] = {"sixel", "kitty", "iterm", "symbols", "none"};

// The real machine around the emulated PC for one run of the program. The
// constructor builds it in order, the terminal first so that it is given
// back however the program ends from there on, the devices last; the
// destructor takes it down in reverse and tells how the run ended. The
// members are built in the order they are declared, which is that order.
class HostedRun {
 public:
  HostedRun(int argc, char** argv, const HostSettings& settings, RunOutcome& outcome);
  ~HostedRun();
  HostedRun(const HostedRun&) = delete;
  HostedRun& operator=(const HostedRun&) = delete;

  Machine& machine() { return pc_; }

 private:
  bool takeTerminal();
  std::optional<TerminalProbe> probeTerminal() const;
  std::optional<TerminalPresenter> terminalPresenter();
  void wireKeys();
  void wireWindow();
  void takeDown();
  void tellTheEnd();

  const HostSettings& settings_;
  RunOutcome& outcome_;
  const std::vector<std::string> arguments_;
  const bool stdinClosed_ = holdStandardStreams();
  Terminal terminal_{STDIN_FILENO, STDOUT_FILENO};
  [[maybe_unused]] const bool terminalTaken_ = takeTerminal();

  SystemClock clock_;
  LpPrinter printer_;
  DiskReportFiles reportFiles_{".", FileKind::Report, settings_.files};
  Machine pc_{clock_, printer_, reportFiles_};
  HostConsole console_{STDERR_FILENO, settings_.lostOutput};
  DiskResultStore resultStore_{std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), &console_,
                               settings_.files};

  // Shown in the terminal: asked now and answered whenever the terminal
  // answers; the keyboard takes the answers out of the keys, and only the
  // first graphics screen waits for them.
  const bool showsInTerminal_ =
      terminal_.outputIsTerminal() && settings_.screen == ScreenUse::Everywhere;
  std::optional<TerminalProbe> terminalProbe_ = probeTerminal();
  std::optional<TerminalPresenter> terminalPresenter_ = terminalPresenter();
  // Chosen on the video device's thread when the first graphics screen is
  // shown, and read for the facts of a run.
  std::atomic<PictureKind> terminalPicture_{PictureKind::None};
  WindowPresenter window_;
  const bool displayNamed_ =
      settings_.screen != ScreenUse::Nowhere && WindowPresenter::displayNamed();
  HostPresenter presenter_{terminalPresenter_ ? &*terminalPresenter_ : nullptr,
                           displayNamed_ ? &window_ : nullptr};

  // The emulated PC's devices, each on a thread of its own: the timer, the
  // keyboard controller and the display adapter. The program's thread
  // blocks on programWake_ whenever it waits for a key.
  WakeEvent programWake_;
  TimerDevice timer_{pc_.attachTimerDevice(timer_), &clock_.midnight()};
  DeviceKeyWaiter keyWaiter_{programWake_, &timer_};
  InputDevice input_{STDIN_FILENO, programWake_, stdinClosed_};
  // The window's keys come from its events, which are read on the video
  // device's thread (SDL wants one thread for a window and its events).
  KeyQueue windowKeys_{KeyQueue::Entry::AtOnce, programWake_};
  VideoDevice video_{presenter_, programWake_};
  WindowKeys windowKeySource_{windowKeys_, video_};

  // The window's driver is asked on the device's thread, which runs the
  // window, and kept for the facts of a run.
  std::mutex windowDriverMutex_;
  std::string windowDriver_;
  HostSystemProbe probe_{&presenter_, [this] {
                           const std::lock_guard lock(windowDriverMutex_);
                           return windowDriver_;
                         }};
};

HostedRun::HostedRun(int argc, char** argv, const HostSettings& settings, RunOutcome& outcome)
    : settings_(settings), outcome_(outcome), arguments_(argv + 1, argv + argc) {
  pc_.setArguments(arguments_);
  pc_.setConsole(&console_);
  pc_.setResultStore(&resultStore_);
  if (settings_.signalsStopTheRun) pc_.setStopRequest(&stopRequest());
  pc_.setKeyWaiter(&keyWaiter_);
  if (terminalPresenter_) {
    terminalPresenter_->choosePictureLater([this] {
      const TerminalProbe::Choice choice = terminalProbe_->choose();
      terminalPicture_.store(choice.picture);
      return TerminalPresenter::PictureChoice{
          choice.picture, CellSize{choice.answers.cellWidth, choice.answers.cellHeight}};
    });
  }
  wireKeys();
  probe_.setRunConditions(arguments_, [this] {
    return std::string(kPictureNames[static_cast<std::size_t>(terminalPicture_.load())]);
  });
  pc_.setSystemProbe(&probe_);
  if (displayNamed_) wireWindow();
  if (settings_.screen != ScreenUse::Nowhere) pc_.setPresenter(&video_);

  setVideoWakeFd(video_.wake().fd());
  timer_.start();
  input_.start();
  video_.start();
}

HostedRun::~HostedRun() {
  takeDown();
  tellTheEnd();
}

bool HostedRun::takeTerminal() {
  terminal_.enterRawMode();
  if (settings_.signalsStopTheRun) letSignalsStopTheRun();
  return true;
}

std::optional<TerminalProbe> HostedRun::probeTerminal() const {
  if (!showsInTerminal_) return std::nullopt;
  return std::optional<TerminalProbe>(std::in_place, STDIN_FILENO, STDOUT_FILENO,
                                      std::getenv("GALO_PICTURE"), environ);
}

std::optional<TerminalPresenter> HostedRun::terminalPresenter() {
  if (!showsInTerminal_) return std::nullopt;
  return std::optional<TerminalPresenter>(
      std::in_place, terminal_,
      colourDepthFromEnvironment(std::getenv("COLORTERM"), std::getenv("TERM")));
}

void HostedRun::wireKeys() {
  if (terminalProbe_ && terminalProbe_->asked()) {
    input_.awaitProbeAnswers(
        [this](const ProbeAnswers& answers) { terminalProbe_->record(answers); });
  }
  pc_.keyboard.addSource(input_.keys());
  windowKeys_.setEnded(true);
  if (displayNamed_) pc_.keyboard.addSource(windowKeySource_);
  pc_.keyboard.setPlatformKeyHandler([this](const std::string& key) {
    if (key != kPictureKey) return false;
    // The picture is taken here, of the video memory as the program left
    // it; only the note goes to the window, on its own thread.
    std::string note;
    try {
      note = fillIn(settings_.files.savedPicture,
                    {fileNameOf(saveNextPicture(pc_.display, ".", settings_.files))});
    } catch (const PlatformFailure& failure) {
      note = failure.what();
      // Only the window shows the note; anywhere else the failure is told
      // as the program ends.
      pc_.noteFailure(failure.what(), presenter_.shownIn() == ShownIn::Window);
    }
    video_.runOnDevice([this, note] { window_.showNote(note); });
    return true;
  });
}

void HostedRun::wireWindow() {
  video_.setAfterEachTurn([this] {
    {
      std::string driver = window_.videoDriver();
      const std::lock_guard lock(windowDriverMutex_);
      windowDriver_ = std::move(driver);
    }
    std::deque<std::string> keys = window_.takeKeys();
    windowKeys_.push(std::vector<std::string>(keys.begin(), keys.end()));
    windowKeys_.setEnded(!window_.shown());
  });
  // A shown window's events (a key, the close button) wake the device at
  // once; while the screen stands still nothing else does.
  video_.setTurnWait([this] { return window_.eventWait(); });
  // A window closed while lp keeps the program waiting is seen at once:
  // the video device reads the window's events meanwhile.
  printer_.setGiveUp([this] { return video_.hasFailed(); });
}

void HostedRun::takeDown() {
  // A report collected for the printer goes out even when the program
  // ends right after it.
  if (printer_.hasPendingJob()) outcome_.runEnding([this] { printer_.submitJob(); });
  // The last screen is shown and every device thread is stopped and joined
  // before the terminal is given back, so no frame can follow the restore.
  // A terminal that has stopped reading holds this up for two seconds at
  // most.
  terminal_.startEnding();
  outcome_.runEnding([this] { pc_.finishPresenter(); });
  setVideoWakeFd(-1);
  if (terminalProbe_) terminalProbe_->awaitAnswerBeforeLeaving();
  input_.stop();
  timer_.stop();
  terminal_.restore();
}

// After the terminal is back, so that the messages come below the screen.
void HostedRun::tellTheEnd() {
  const auto tell = [this](const std::string& line) {
    if (!line.empty()) console_.writeError("galo: " + line + "\n");
  };
  tell(outcome_.failure());
  // A report, picture or print job that failed where nobody saw it: the
  // results were not kept as asked, which a script must be able to tell.
  for (const std::string& unseen : pc_.unseenFailures()) {
    tell(unseen);
    outcome_.markFailed();
  }
  tell(outcome_.exitNote());
  tell(presenter_.warningForExit());
  if (terminalProbe_ && terminalProbe_->promisedPixelsButShowedSymbols()) {
    tell(settings_.pictureHint);
  }
  console_.flush();
  if (console_.lostWrites()) outcome_.markFailed();
}

}  // namespace

int runHosted(int argc, char** argv, const std::function<void(Machine&)>& program) {
  return runHosted(argc, argv, HostSettings{}, program);
}

int runHosted(int argc, char** argv, const HostSettings& settings,
              const std::function<void(Machine&)>& program) {
  RunOutcome outcome;
  {
    HostedRun run(argc, argv, settings, outcome);
    outcome.runProgram([&] { program(run.machine()); });
  }
  // A batch stopped by a signal has kept what it finished and said so; it
  // now ends the way the signal would have ended it.
  if (const int stopSignal = stopRequest().load(); stopSignal != 0) endWithSignal(stopSignal);
  return outcome.status();
}

}  // namespace galo
