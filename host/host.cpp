#include "host/host.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/terminal/device_signals.h"
#include "host/devices/input_device.h"
#include "host/devices/key_queue.h"
#include "host/devices/timer_device.h"
#include "host/devices/video_device.h"
#include "host/system/wake_event.h"
#include "host/system/disk_report_files.h"
#include "host/system/disk_result_store.h"
#include "host/system/host_console.h"
#include "host/host_presenter.h"
#include "host/host_system_probe.h"
#include "host/system/lp_printer.h"
#include "host/system/picture.h"
#include "host/system/signals.h"
#include "host/system/standard_streams.h"
#include "host/system/system_clock.h"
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

}  // namespace

int runHosted(int argc, char** argv, const std::function<void(Machine&)>& program) {
  return runHosted(argc, argv, HostSettings{}, program);
}

int runHosted(int argc, char** argv, const HostSettings& settings,
              const std::function<void(Machine&)>& program) {
  // Standard input first: the lowest free descriptor is the one it takes.
  const bool stdinClosed = holdClosedStandardInput();
  holdClosedStandardStreams();
  // First of all, so that the terminal is given back however the program
  // ends from here on.
  Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
  terminal.enterRawMode();
  if (settings.signalsStopTheRun) letSignalsStopTheRun();

  SystemClock clock;
  LpPrinter printer;
  DiskReportFiles reportFiles(".", FileKind::Report, settings.files);
  Machine pc(clock, printer, reportFiles);
  pc.setArguments(std::vector<std::string>(argv + 1, argv + argc));

  HostConsole console(STDERR_FILENO, settings.lostOutput);
  DiskResultStore resultStore(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), &console,
                              settings.files);
  pc.setConsole(&console);
  pc.setResultStore(&resultStore);
  if (settings.signalsStopTheRun) pc.setStopRequest(&stopRequest());

  std::optional<TerminalProbe> terminalProbe;
  std::optional<TerminalPresenter> terminalPresenter;
  // Chosen on the video device's thread when the first graphics screen
  // is shown, and read for the facts of a run.
  std::atomic<PictureKind> terminalPicture{PictureKind::None};
  if (terminal.outputIsTerminal() && settings.screen == ScreenUse::Everywhere) {
    // Asked now and answered whenever the terminal answers: the keyboard
    // takes the answers out of the keys, and only the first graphics
    // screen waits for them.
    terminalProbe.emplace(STDIN_FILENO, STDOUT_FILENO, std::getenv("GALO_PICTURE"), environ);
    terminalPresenter.emplace(
        terminal, colourDepthFromEnvironment(std::getenv("COLORTERM"), std::getenv("TERM")));
    terminalPresenter->choosePictureLater([&terminalProbe, &terminalPicture] {
      const TerminalProbe::Choice choice = terminalProbe->choose();
      terminalPicture.store(choice.picture);
      return TerminalPresenter::PictureChoice{
          choice.picture, CellSize{choice.answers.cellWidth, choice.answers.cellHeight}};
    });
  }
  WindowPresenter window;
  const bool displayNamed =
      settings.screen != ScreenUse::Nowhere && WindowPresenter::displayNamed();
  HostPresenter presenter(terminalPresenter ? &*terminalPresenter : nullptr,
                          displayNamed ? &window : nullptr);

  // The emulated PC's devices, each on a thread of its own: the timer, the
  // keyboard controller and the display adapter. The program's thread
  // blocks on programWake whenever it waits for a key.
  WakeEvent programWake;
  TimerDevice timer(pc.attachTimerDevice(timer), &clock.midnight());
  DeviceKeyWaiter keyWaiter(programWake, &timer);
  pc.setKeyWaiter(&keyWaiter);

  InputDevice input(STDIN_FILENO, programWake, stdinClosed);
  if (terminalProbe && terminalProbe->asked()) {
    input.awaitProbeAnswers(
        [&terminalProbe](const ProbeAnswers& answers) { terminalProbe->record(answers); });
  }
  pc.keyboard.addSource(input.keys());
  // The window's keys come from its events, which are read on the video
  // device's thread (SDL wants one thread for a window and its events).
  KeyQueue windowKeys(KeyQueue::Entry::AtOnce, programWake);
  windowKeys.setEnded(true);
  VideoDevice video(presenter, programWake);
  WindowKeys windowKeySource(windowKeys, video);
  if (displayNamed) pc.keyboard.addSource(windowKeySource);

  // The window's driver is asked on the device's thread, which runs the
  // window, and kept for the facts of a run.
  std::mutex windowDriverMutex;
  std::string windowDriver;
  HostSystemProbe probe(&presenter, [&] {
    const std::lock_guard lock(windowDriverMutex);
    return windowDriver;
  });
  // Named as GALO_PICTURE names them.
  static constexpr const char* kPictureNames[] = {"sixel", "kitty", "iterm", "symbols", "none"};
  probe.setRunConditions(std::vector<std::string>(argv + 1, argv + argc), [&terminalPicture] {
    return std::string(kPictureNames[static_cast<std::size_t>(terminalPicture.load())]);
  });
  pc.setSystemProbe(&probe);
  if (displayNamed) {
    video.setAfterEachTurn([&] {
      {
        std::string driver = window.videoDriver();
        const std::lock_guard lock(windowDriverMutex);
        windowDriver = std::move(driver);
      }
      std::deque<std::string> keys = window.takeKeys();
      windowKeys.push(std::vector<std::string>(keys.begin(), keys.end()));
      windowKeys.setEnded(!window.shown());
    });
    // A shown window's events (a key, the close button) wake the device
    // at once; while the screen stands still nothing else does.
    video.setTurnWait([&] { return window.eventWait(); });
  }
  if (settings.screen != ScreenUse::Nowhere) pc.setPresenter(&video);
  // A window closed while lp keeps the program waiting is seen at once:
  // the video device reads the window's events meanwhile.
  if (displayNamed) printer.setGiveUp([&video] { return video.hasFailed(); });
  pc.keyboard.setPlatformKeyHandler([&](const std::string& key) {
    if (key != kPictureKey) return false;
    // The picture is taken here, of the video memory as the program left
    // it; only the note goes to the window, on its own thread.
    std::string note;
    try {
      note = fillIn(settings.files.savedPicture,
                    {fileNameOf(saveNextPicture(pc.display, ".", settings.files))});
    } catch (const PlatformFailure& failure) {
      note = failure.what();
      // Only the window shows the note; anywhere else the failure is told
      // as the program ends.
      pc.noteFailure(failure.what(), presenter.shownIn() == ShownIn::Window);
    }
    video.runOnDevice([&window, note] { window.showNote(note); });
    return true;
  });

  setVideoWakeFd(video.wake().fd());
  timer.start();
  input.start();
  video.start();

  int status = 0;
  std::string failureMessage;
  std::string exitNote;
  try {
    program(pc);
  } catch (const ProgramExit& exit) {
    status = exit.status;
    exitNote = exit.note;
  } catch (const PlatformFailure& failure) {
    failureMessage = failure.what();
    status = 1;
  } catch (const RunInterrupted& stop) {
    // A stop the program did not wind down itself: it ends by the signal.
    status = 128 + stop.signalNumber;
  } catch (const std::exception& failure) {
    failureMessage = failure.what();
    status = 1;
  }
  // A report collected for the printer goes out even when the program
  // ends right after it.
  if (printer.hasPendingJob()) {
    try {
      printer.submitJob();
    } catch (const PlatformFailure& failure) {
      if (failureMessage.empty()) failureMessage = failure.what();
      status = status == 0 ? 1 : status;
    }
  }
  // The last screen is shown and every device thread is stopped and joined
  // before the terminal is given back, so no frame can follow the restore.
  // A terminal that has stopped reading holds this up for two seconds at most.
  terminal.startEnding();
  try {
    pc.finishPresenter();
  } catch (const PlatformFailure& failure) {
    if (failureMessage.empty()) failureMessage = failure.what();
    status = status == 0 ? 1 : status;
  } catch (const ProgramExit&) {
    // The window was closed while the last screen was shown: the program
    // is ending anyway.
  }
  setVideoWakeFd(-1);
  input.stop();
  timer.stop();
  terminal.restore();
  // After the terminal is back, so that the messages come below the screen.
  if (!failureMessage.empty()) console.writeError("galo: " + failureMessage + "\n");
  // A report, picture or print job that failed where nobody saw it: the
  // results were not kept as asked, which a script must be able to tell.
  for (const std::string& unseen : pc.unseenFailures()) {
    console.writeError("galo: " + unseen + "\n");
    if (status == 0) status = 1;
  }
  if (!exitNote.empty()) console.writeError("galo: " + exitNote + "\n");
  if (!presenter.warningForExit().empty()) {
    console.writeError("galo: " + presenter.warningForExit() + "\n");
  }
  if (terminalProbe && terminalProbe->promisedPixelsButShowedSymbols() &&
      !settings.pictureHint.empty()) {
    console.writeError("galo: " + settings.pictureHint + "\n");
  }
  console.flush();
  if (console.lostWrites() && status == 0) status = 1;
  // A batch stopped by a signal has kept what it finished and said so; it
  // now ends the way the signal would have ended it.
  if (const int stopSignal = stopRequest().load(); stopSignal != 0) endWithSignal(stopSignal);
  return status;
}

}  // namespace galo
