// The emulated PC's devices beside the program: the timer's tick count, the
// video device's snapshots, the input device's keys. The program's side is
// driven as the program drives it; the devices run on their real threads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "host/devices/input_device.h"
#include "host/devices/key_queue.h"
#include "host/devices/timer_device.h"
#include "host/devices/video_device.h"
#include "host/host_presenter.h"
#include "host/system/system_clock.h"
#include "host/system/wake_event.h"
#include "host/terminal/terminal_model.h"
#include "host/terminal/terminal_presenter.h"
#include "platform/platform_failure.h"
#include "platform/scan_code.h"
#include "support/test_machine.h"

namespace galo {
namespace {

using namespace std::chrono_literals;

// Waits for a condition with a deadline that says what it waited for.
template <typename Condition>
void waitUntil(Condition condition, const char* what, std::chrono::seconds deadline = 10s) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "timed out waiting for " << what;
    std::this_thread::sleep_for(1ms);
  }
}

// A gate that a stand-in output blocks on, as a terminal that stopped
// reading or a window stuck in its renderer.
class Gate {
 public:
  void open() {
    {
      const std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void pass() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// Records the first pixel and the first text cell of every screen it is
// given; refreshes block on the gate until it opens.
class StuckPresenter final : public Presenter {
 public:
  void refresh(const Display& display) override {
    ++entered;
    gate.pass();
    const std::lock_guard lock(mutex);
    shownPixels.push_back(display.isGraphics() ? display.pixel(0, 0) : -1);
  }
  void finish(const Display& display) override {
    const std::lock_guard lock(mutex);
    finalCode = display.cell(1, 1).code;
    finalMode = display.mode();
  }
  Gate gate;
  std::atomic<int> entered{0};
  std::mutex mutex;
  std::vector<int> shownPixels;
  int finalCode = 0;
  ScreenMode finalMode = ScreenMode::TextMode;
};

TEST(VideoDevice, AStalledOutputDropsFramesAndNeverHoldsTheProgram) {
  WakeEvent programWake;
  StuckPresenter presenter;
  VideoDevice video(presenter, programWake);
  video.start();
  Display display;
  display.setScreenMode(ScreenMode::Gfx320x200x256);
  video.refresh(display);
  waitUntil([&] { return presenter.entered.load() == 1; }, "the first frame to reach the output");
  // The output is stuck in its first frame; the program goes on drawing
  // and handing over 200 frames, none of which may wait for it.
  auto drawing = std::async(std::launch::async, [&] {
    for (int16_t colour = 1; colour <= 200; ++colour) {
      display.setPixel(0, 0, colour);
      video.refresh(display);
    }
  });
  ASSERT_EQ(drawing.wait_for(10s), std::future_status::ready)
      << "handing a frame over waited for the stuck output";
  presenter.gate.open();
  waitUntil([&] { return video.caughtUp(); }, "the device to show the newest frame");
  const std::lock_guard lock(presenter.mutex);
  ASSERT_EQ(presenter.shownPixels.size(), 2U);  // the stuck frame and the newest, nothing between
  EXPECT_EQ(presenter.shownPixels.back(), 200);
  EXPECT_EQ(video.framesDropped(), 199U);
}

TEST(VideoDevice, TheLastScreenIsShownAtExitAfterASlowFrame) {
  WakeEvent programWake;
  StuckPresenter presenter;
  VideoDevice video(presenter, programWake);
  video.start();
  Display display;
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  video.refresh(display);
  waitUntil([&] { return presenter.entered.load() == 1; }, "the first frame");
  display.setScreenMode(ScreenMode::TextMode);
  display.printText("Z", false);
  std::thread opener([&] {
    std::this_thread::sleep_for(100ms);
    presenter.gate.open();
  });
  video.finish(display);
  opener.join();
  EXPECT_EQ(presenter.finalMode, ScreenMode::TextMode);
  EXPECT_EQ(presenter.finalCode, 'Z');
}

// A port that blocks every write until the reader resumes, as a terminal
// after Ctrl+S or over a stalled ssh link.
class StalledPort final : public TerminalPort {
 public:
  void write(std::string_view bytes) override {
    ++writesStarted;
    gate.pass();
    inner.write(bytes);
  }
  TerminalSize size() override { return inner.size(); }
  bool redrawRequested() const override { return false; }
  void clearRedrawRequest() override {}
  void setLeavingBytes(std::string_view bytes) override { inner.setLeavingBytes(bytes); }
  Gate gate;
  std::atomic<int> writesStarted{0};
  testkit::ModelPort inner;
};

TEST(VideoDevice, AStalledTerminalNeitherSlowsNorStopsATimedTest) {
  StalledPort port;
  TerminalPresenter terminalPresenter(port, ColourDepth::Ansi16);
  HostPresenter shown(&terminalPresenter, nullptr);
  WakeEvent programWake;
  VideoDevice video(shown, programWake);
  video.start();
  testkit::TestMachine m;
  m.pc.setPresenter(&video);
  m.pc.display.clearScreen();
  m.pc.display.printText("first", false);
  waitUntil(
      [&] {
        m.pc.secondsSinceMidnight();
        return port.writesStarted.load() > 0;
      },
      "the terminal to be written to");
  // Ten virtual seconds of a test that changes the screen at every element.
  auto test = std::async(std::launch::async, [&] {
    for (int i = 0; i < 10'000; ++i) {
      m.pc.display.locate(2, 1);
      m.pc.display.printNumber(i, false);
      m.pc.secondsSinceMidnight();
    }
  });
  ASSERT_EQ(test.wait_for(10s), std::future_status::ready) << "the test waited for the terminal";
  m.pc.display.locate(3, 1);
  m.pc.display.printText("last", false);
  port.gate.open();
  m.pc.finishPresenter();
  EXPECT_EQ(port.inner.model.row(1).substr(0, 5), "first");
  EXPECT_EQ(port.inner.model.row(2).substr(0, 6), " 9999 ");
  EXPECT_EQ(port.inner.model.row(3).substr(0, 4), "last");
}

TEST(VideoDevice, AFailureOnTheDeviceReachesTheProgramsThread) {
  struct Failing final : Presenter {
    void refresh(const Display&) override { throw PlatformFailure("no window for you"); }
    void finish(const Display&) override {}
  } failing;
  WakeEvent programWake;
  VideoDevice video(failing, programWake);
  video.start();
  Display display;
  video.refresh(display);
  EXPECT_TRUE(programWake.wait(10'000'000'000)) << "a program blocked on a key was not woken";
  EXPECT_THROW(video.raisePendingFailure(), PlatformFailure);
  EXPECT_NO_THROW(video.raisePendingFailure());  // once only
  video.finish(display);
}

// A shown window's events wake the device that sleeps on its connection:
// no deadline, no snapshot, nothing rung, and still the turn comes at once
// and reads them.
TEST(VideoDevice, InputOnTheTurnsFileWakesTheDeviceToReadIt) {
  int events[2];
  ASSERT_EQ(pipe(events), 0);
  struct EventReader final : Presenter {
    explicit EventReader(int fd) : fd_(fd) {}
    void refresh(const Display&) override {}
    void finish(const Display&) override {}
    void poll() override {
      char byte = 0;
      while (read(fd_, &byte, 1) == 1) read_.push_back(byte);
    }
    int fd_;
    std::string read_;  // the device thread's
  } reader(events[0]);
  ASSERT_EQ(fcntl(events[0], F_SETFL, O_NONBLOCK), 0);
  WakeEvent programWake;
  VideoDevice video(reader, programWake);
  std::mutex readMutex;
  std::string read;
  video.setTurnWait([&] { return WakeWait{-1, events[0]}; });
  video.setAfterEachTurn([&] {
    const std::lock_guard lock(readMutex);
    read += reader.read_;
    reader.read_.clear();
  });
  video.start();
  for (const char key : std::string("ab")) {
    ASSERT_EQ(write(events[1], &key, 1), 1);
    waitUntil(
        [&] {
          const std::lock_guard lock(readMutex);
          return read.find(key) != std::string::npos;
        },
        "the device to read the input");
  }
  Display display;
  video.finish(display);
  close(events[0]);
  close(events[1]);
  EXPECT_EQ(read, "ab");
}

// A presenter in a resize storm that never lets up: the terminal is
// resized again at once after every redraw, until the storm ends. It notes
// when each refresh came and why.
class ResizedPresenter final : public Presenter {
 public:
  void refresh(const Display& display) override {
    const bool redraw = resized.exchange(storming.load());
    // The resize's signal rings the device, as the terminal's does.
    if (storming.load()) device->wake().ring();
    const std::lock_guard lock(mutex);
    refreshes.push_back({std::chrono::steady_clock::now(), redraw, display.mode()});
  }
  void finish(const Display&) override {}
  bool needsRefresh() const override { return resized.load(); }
  int64_t redrawIntervalNanoseconds() const override { return 100'000'000; }
  struct Refresh {
    std::chrono::steady_clock::time_point at;
    bool redraw;
    ScreenMode mode;
  };
  const VideoDevice* device = nullptr;
  std::atomic<bool> storming{false};
  std::atomic<bool> resized{false};
  std::mutex mutex;
  std::vector<Refresh> refreshes;
};

// A storm of resizes is drawn anew once a redraw interval, and frames
// handed over meanwhile wait for that redraw (none is shown on its own); a
// new mode is shown at once, and the storm's last resize is drawn after
// it.
TEST(VideoDevice, AResizeStormIsDrawnAnewOnceARedrawInterval) {
  WakeEvent programWake;
  ResizedPresenter presenter;
  VideoDevice video(presenter, programWake);
  presenter.device = &video;
  video.start();
  Display display;
  display.setScreenMode(ScreenMode::Gfx640x480x16);
  video.refresh(display);
  waitUntil([&] { return video.caughtUp(); }, "the first frame");
  const auto redraws = [&] {
    const std::lock_guard lock(presenter.mutex);
    return std::count_if(presenter.refreshes.begin(), presenter.refreshes.end(),
                         [](const ResizedPresenter::Refresh& r) { return r.redraw; });
  };
  presenter.storming.store(true);
  presenter.resized.store(true);
  video.wake().ring();  // as the resize's signal does
  int16_t colour = 0;
  waitUntil(
      [&] {
        display.setPixel(0, 0, ++colour);
        video.refresh(display);
        std::this_thread::sleep_for(1ms);
        return redraws() >= 4;
      },
      "four redraws in the storm");
  // A new mode does not wait for the storm.
  display.setScreenMode(ScreenMode::Gfx320x200x256);
  video.refresh(display);
  waitUntil([&] { return video.caughtUp(); }, "the new mode to be shown");
  presenter.storming.store(false);
  waitUntil([&] { return !presenter.resized.load(); }, "the storm's last resize to be drawn");
  video.finish(display);

  const std::lock_guard lock(presenter.mutex);
  std::optional<std::chrono::steady_clock::time_point> lastRedraw;
  std::size_t redrawsInTheStorm = 0;
  for (std::size_t n = 1; n < presenter.refreshes.size(); ++n) {
    const ResizedPresenter::Refresh& refresh = presenter.refreshes[n];
    if (refresh.mode != ScreenMode::Gfx640x480x16) continue;
    EXPECT_TRUE(refresh.redraw) << "refresh " << n << " came between the storm's redraws";
    if (lastRedraw) {
      EXPECT_GE(refresh.at - *lastRedraw, 100ms) << "redraw at refresh " << n;
    }
    lastRedraw = refresh.at;
    ++redrawsInTheStorm;
  }
  EXPECT_GE(redrawsInTheStorm, 4U);
  EXPECT_EQ(presenter.refreshes.back().mode, ScreenMode::Gfx320x200x256);
}

TEST(TimerDevice, TicksAtThePcsRateAndStandsStillWhenAsked) {
  std::atomic<uint32_t> ticks{0};
  TimerDevice timer(ticks);
  timer.start();
  const auto start = std::chrono::steady_clock::now();
  waitUntil([&] { return ticks.load() >= 10; }, "ten ticks");
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Ten ticks take just under half a second; a busy machine may be later,
  // never earlier.
  EXPECT_GE(seconds, 8 / kTicksPerSecond);
  timer.standStill();
  std::this_thread::sleep_for(100ms);  // its current wait runs out
  const uint32_t still = ticks.load();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(ticks.load(), still);
  timer.keepTicking();
  waitUntil([&] { return ticks.load() > still; }, "the timer to tick again");
}

TEST(TimerDevice, NextTickTimesAgreeWithTheClocksReading) {
  const int64_t midnight = 1'000'000'000'000'000'000;  // any whole second
  for (const double seconds : {0.0, 0.01, 0.0549, 0.06, 3599.99, 43200.5, 86399.99}) {
    const auto real = midnight + static_cast<int64_t>(seconds * 1e9);
    const TickTimes times = tickTimesAt(real, midnight);
    const double next = static_cast<double>(times.nextTickNanoseconds - midnight) / 1e9;
    SCOPED_TRACE(seconds);
    EXPECT_EQ(ticksToClockSeconds(seconds),
              static_cast<float>(static_cast<double>(times.tick) / kTicksPerSecond));
    EXPECT_GT(next, seconds);
    EXPECT_LE(next - seconds, 1 / kTicksPerSecond + 1e-9);
    // The tick the clock shows at the next tick time is the next one.
    EXPECT_GT(ticksToClockSeconds(next), ticksToClockSeconds(seconds));
  }
}

// With the timer running, a timed loop reads the clock once a tick, not
// once an element, and still ends on time.
TEST(TimerDevice, ATimedLoopReadsTheClockOncePerTick) {
  testkit::TestMachine m;
  m.clock.setStep(0);  // the reading moves only when the test says so
  TimerDevice timer(m.pc.attachTimerDevice(timer));
  timer.start();
  m.clock.resetReads();
  // The virtual clock stands still: between ticks nothing may read it.
  for (int i = 0; i < 100'000; ++i) m.pc.secondsSinceMidnight();
  EXPECT_LT(m.clock.reads(), 1000);
  timer.stop();
}

// A pseudo-terminal in raw mode, as the program leaves its terminal, closed
// when the test ends.
struct RawPty {
  RawPty() {
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
  }
  ~RawPty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  RawPty(const RawPty&) = delete;
  RawPty& operator=(const RawPty&) = delete;
  bool opened() const { return master >= 0 && slave >= 0; }
  int master = -1;
  int slave = -1;
};

// A pipe, both ends closed when the test ends (an end closed early is -1).
struct Pipe {
  Pipe() {
    int fds[2];
    if (pipe(fds) != 0) return;
    read = fds[0];
    write = fds[1];
  }
  ~Pipe() {
    closeWrite();
    if (read >= 0) close(read);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool opened() const { return read >= 0 && write >= 0; }
  void closeWrite() {
    if (write >= 0) close(write);
    write = -1;
  }
  int read = -1;
  int write = -1;
};

// The program's keyboard fed by an input device reading fd, blocking in
// the device's waiter as the program does. The device runs from the start
// and stops when the test ends.
struct KeyboardOnDevice {
  explicit KeyboardOnDevice(int fd) : input(fd, programWake) {
    keyboard.setWaiter(&waiter, [] {});
    keyboard.addSource(input.keys());
  }
  void start() { input.start(); }
  // Polls until a key comes.
  std::string waitForKey(const char* what, std::chrono::seconds deadline = 10s) {
    std::string key;
    waitUntil(
        [&] {
          key = keyboard.pollKey();
          return !key.empty();
        },
        what, deadline);
    return key;
  }
  SystemClock clock;
  WakeEvent programWake;
  DeviceKeyWaiter waiter{programWake, nullptr};
  Keyboard keyboard{clock};
  InputDevice input;
};

// A key that arrives while the program is blocked waiting wakes it at once;
// the program neither spins nor misses it.
TEST(InputDevice, AKeyArrivingWhileTheProgramBlocksWakesIt) {
  const RawPty pty;
  ASSERT_TRUE(pty.opened());
  KeyboardOnDevice device(pty.slave);
  Keyboard& keyboard = device.keyboard;
  device.start();
  std::thread typist([&] {
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(write(pty.master, "x", 1), 1);
  });
  int polls = 0;
  std::string key;
  const auto start = std::chrono::steady_clock::now();
  while (key.empty() && polls < 100'000) {
    key = keyboard.pollKey();
    ++polls;
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  typist.join();
  EXPECT_EQ(key, "x");
  // 31 polls of flushing, a few short blocks until the typing wait is
  // over, then one block that the key ends.
  EXPECT_LT(polls, 60);
  EXPECT_LT(waited, 1200ms);  // woken by the key, not by the next second
}

// The terminal's answers to the probe, split and late as a slow link
// delivers them, reach the probe and never the program; the key typed
// after them does.
TEST(InputDevice, AnswersToTheProbeAreHandedOnAndNeverTyped) {
  const RawPty pty;
  ASSERT_TRUE(pty.opened());
  const int master = pty.master;
  const int slave = pty.slave;
  WakeEvent programWake;
  std::mutex mutex;
  ProbeAnswers handed;
  InputDevice input(slave, programWake);
  input.awaitProbeAnswers([&](const ProbeAnswers& answers) {
    const std::lock_guard lock(mutex);
    handed = answers;
  });
  input.start();
  for (const char* piece : {"\x1b[6;18;9t\x1b", "[?6", "2;4c", "\x1bP>|term\x1b\\\x1b/Z", "q"}) {
    std::this_thread::sleep_for(80ms);  // each piece far beyond the escape wait
    ASSERT_EQ(write(master, piece, strlen(piece)), static_cast<ssize_t>(strlen(piece)));
  }
  SystemClock clock;
  DeviceKeyWaiter waiter(programWake, nullptr);
  Keyboard keyboard(clock);
  keyboard.setWaiter(&waiter, [] {});
  keyboard.addSource(input.keys());
  std::string key;
  waitUntil(
      [&] {
        key = keyboard.pollKey();
        return !key.empty();
      },
      "the key typed after the answers");
  EXPECT_EQ(key, "q");  // the first key: nothing of the answers came before it
  {
    const std::lock_guard lock(mutex);
    EXPECT_TRUE(handed.answered);
    EXPECT_TRUE(handed.sixel);
    EXPECT_EQ(handed.cellWidth, 9);
    EXPECT_EQ(handed.cellHeight, 18);
  }
  input.stop();
}

// A terminal's keys enter the buffer as soon as they are read: no waiting
// for the program to be idle, several at once.
TEST(InputDevice, ATerminalsKeysEnterAtOnce) {
  const RawPty pty;
  ASSERT_TRUE(pty.opened());
  KeyboardOnDevice device(pty.slave);
  device.start();
  const std::string bytes = "\x1b[Aq\r";
  ASSERT_EQ(write(pty.master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  EXPECT_EQ(device.waitForKey("the first key to cross the terminal"), extendedKey(ScanCode::Up));
  EXPECT_EQ(device.keyboard.pollKey(), "q");
  EXPECT_EQ(device.keyboard.pollKey(), "\r");
  EXPECT_FALSE(device.input.keys().ended());
}

// A pipe on stdin: its bytes are keys, escape sequences decoded, typed one
// at a time, each only once the program has polled an empty buffer beyond
// a keyboard flush; an Esc that the pipe's end leaves is a key; then the
// program ends.
TEST(InputDevice, APipeIsTypedKeyByKeyThenEnds) {
  Pipe keys;
  ASSERT_TRUE(keys.opened());
  const std::string bytes = "\x1b[B\rP\x1b";
  ASSERT_EQ(write(keys.write, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  keys.closeWrite();
  KeyboardOnDevice device(keys.read);
  device.start();
  std::vector<std::string> typed;
  std::vector<int> pollsBefore;
  int polls = 0;
  bool exited = false;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  try {
    while (std::chrono::steady_clock::now() < deadline) {
      ++polls;
      if (std::string key = device.keyboard.pollKey(); !key.empty()) {
        typed.push_back(key);
        pollsBefore.push_back(polls);
        polls = 0;
      }
    }
  } catch (const ProgramExit&) {
    exited = true;
  }
  EXPECT_TRUE(exited) << "timed out waiting for the end of the pipe to end the program";
  EXPECT_EQ(typed, (std::vector<std::string>{extendedKey(ScanCode::Down), "\r", "P", "\x1b"}));
  for (int before : pollsBefore) EXPECT_GT(before, 31);
}

// A lone Esc is a key once its wait for the rest of a sequence is over,
// from a pipe that stays open as from a terminal; neither source has ended.
TEST(InputDevice, ALoneEscArrivesAfterItsWait) {
  for (const bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "a terminal" : "an open pipe");
    const RawPty pty;
    const Pipe pipe;
    ASSERT_TRUE(pty.opened() && pipe.opened());
    KeyboardOnDevice device(terminal ? pty.slave : pipe.read);
    device.start();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(write(terminal ? pty.master : pipe.write, "\x1b", 1), 1);
    EXPECT_EQ(device.waitForKey("the lone Esc", 5s), "\x1b");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::nanoseconds(KeyDecoder::kEscapeWaitNanoseconds));
    EXPECT_FALSE(device.input.keys().ended());
  }
}

// A source that never ends, as a shown window.
struct ShownWindow final : KeySource {
  void pump(Keyboard&, double) override {}
  bool ended() const override { return false; }
};

TEST(InputDevice, TheEndOfPipedInputEndsTheProgramAlsoWithAWindowShown) {
  Pipe keys;
  ASSERT_TRUE(keys.opened());
  ASSERT_EQ(write(keys.write, "\r", 1), 1);
  keys.closeWrite();
  KeyboardOnDevice device(keys.read);
  Keyboard& keyboard = device.keyboard;
  ShownWindow window;
  keyboard.addSource(window);
  device.start();
  std::string key;
  for (int polls = 0; key.empty() && polls < 1000; ++polls) key = keyboard.pollKey();
  EXPECT_EQ(key, "\r");
  bool ended = false;
  try {
    for (int polls = 0; polls < 1000; ++polls) keyboard.pollKey();
  } catch (const ProgramExit& exit) {
    ended = true;
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.note, "input ended");
  }
  EXPECT_TRUE(ended) << "the program went on waiting for a window key";
}

// A standard input that is closed (poll says POLLNVAL), broken, or at its
// end gives no key ever again: each is the end of input.
TEST(InputDevice, EveryNoKeyCanComeStateIsTheEndOfInput) {
  struct Case {
    const char* name;
    std::function<int()> open;
  };
  const Case cases[] = {
      {"a closed descriptor",
       [] {
         // High enough that nothing the test opens meanwhile lands on it.
         constexpr int kClosed = 987;
         close(kClosed);
         return kClosed;
       }},
      {"/dev/null", [] { return ::open("/dev/null", O_RDONLY); }},
      {"a descriptor open for writing only", [] { return ::open("/dev/null", O_WRONLY); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int fd = c.open();
    WakeEvent programWake;
    InputDevice input(fd, programWake);
    input.start();
    waitUntil([&] { return input.keys().ended(); }, "the input to end");
    input.stop();
    close(fd);
  }
}

}  // namespace
}  // namespace galo
