#pragma once
// What the chart tests share: an emulated PC whose printer and report files
// a test chooses, keys typed one at a time (with an action just before a
// key, to look at the screen or change the world between keys), and a few
// ways of reading the picture.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editions/edition.h"
#include "engine/benchmark_state.h"
#include "engine/session.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "support/recording_printer.h"
#include "support/virtual_clock.h"

namespace galo::charttest {

// Keys typed the way a person types them: each enters the buffer once the
// program has been waiting for a while, so a keyboard flush never eats one.
class TypedKeys final : public KeySource {
 public:
  void type(std::string key, std::function<void()> before = {}) {
    keys_.push_back({std::move(key), std::move(before)});
  }
  void typeEach(const std::string& keys) {
    for (const char c : keys) type(std::string(1, c));
  }
  void pump(Keyboard& keyboard, double idleSeconds) override {
    if (keys_.empty() || idleSeconds < Keyboard::kTypingIdleSeconds) return;
    Key key = std::move(keys_.front());
    keys_.pop_front();
    if (key.before) key.before();
    keyboard.pushKey(std::move(key.key));
  }
  bool ended() const override { return keys_.empty(); }

 private:
  struct Key {
    std::string key;
    std::function<void()> before;
  };
  std::deque<Key> keys_;
};

// Every completed report file, in order, kept in memory.
class RecordingFiles final : public ReportFiles {
 public:
  void open(std::string_view name) override {
    current_ = std::string(name);
    pending_.clear();
  }
  void print(std::string_view text, bool lineBreak) override {
    pending_.append(text);
    if (lineBreak) pending_ += "\r\n";
  }
  void close() override { written.push_back({current_, pending_}); }
  struct File {
    std::string name;
    std::string text;
  };
  std::vector<File> written;

 private:
  std::string current_;
  std::string pending_;
};

struct ChartWorld {
  ChartWorld(Printer& printer, ReportFiles& files, const Edition& edition = englishEdition())
      : pc(clock, printer, files), session{pc, state, edition} {
    initBenchmarkState(state);
    state.runState = 2;  // measured already: the charts only show
    // Every clock read advances the virtual clock; a small step keeps two
    // keyboard flushes in a row (a chart's last key, the next opening)
    // short of the wait after which a typed key comes.
    clock.setStep(0.0001);
    pc.keyboard.addSource(keys);
  }
  VirtualClock clock;
  Machine pc;
  BenchmarkState state;
  Session session;
  TypedKeys keys;
};

// The default world: a recording printer and report files in memory.
struct RecordingWorld {
  explicit RecordingWorld(const Edition& edition = englishEdition())
      : world(printer, files, edition) {}
  RecordingPrinter printer;
  RecordingFiles files;
  ChartWorld world;
};

// Where a colour stands in a band of rows: the first or last x, if any.
inline std::optional<int> leftmost(const Display& display, int colour, int top, int bottom,
                                   int left = 0, int right = 639) {
  for (int x = left; x <= right; ++x) {
    for (int y = top; y <= bottom; ++y) {
      if (display.pixel(x, y) == colour) return x;
    }
  }
  return std::nullopt;
}
inline std::optional<int> rightmost(const Display& display, int colour, int top, int bottom,
                                    int left = 0, int right = 639) {
  for (int x = right; x >= left; --x) {
    for (int y = top; y <= bottom; ++y) {
      if (display.pixel(x, y) == colour) return x;
    }
  }
  return std::nullopt;
}
// The highest row of a colour in a band of columns.
inline std::optional<int> topmost(const Display& display, int colour, int left, int right,
                                  int top = 0, int bottom = 479) {
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (display.pixel(x, y) == colour) return y;
    }
  }
  return std::nullopt;
}
inline int countColour(const Display& display, int colour, int top, int bottom, int left = 0,
                       int right = 639) {
  int count = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) count += display.pixel(x, y) == colour ? 1 : 0;
  }
  return count;
}

}  // namespace galo::charttest
