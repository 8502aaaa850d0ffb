// The queue between a device's thread and the type-ahead buffer, driven
// from the program's side on a virtual clock: how each kind of source's
// keys enter the buffer, and that its end ends the program.
#include "host/devices/key_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/system/wake_event.h"
#include "platform/platform_failure.h"
#include "platform/scan_code.h"
#include "support/virtual_clock.h"

namespace galo {
namespace {

// A terminal's keys enter the buffer as soon as they are taken, several at
// once, without waiting for the program to be idle; a pipe's are typed one
// at a time, each only once the program has polled an empty buffer beyond
// a keyboard flush. Either way, at the source's end the program ends.
TEST(KeyQueue, KeysEnterAsTheirSourceTypesThemAndTheEndEndsTheProgram) {
  struct Case {
    const char* name;
    KeyQueue::Entry entry;
    bool script;
  };
  const Case cases[] = {
      {"a terminal", KeyQueue::Entry::AtOnce, false},
      {"a pipe", KeyQueue::Entry::Typed, true},
  };
  const std::vector<std::string> typed{extendedKey(ScanCode::Down), "\r", "P", "\x1b"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualClock clock(36000.0, 0.0001);  // 0.1 ms a read
    WakeEvent programWake;
    WakeEvent taken;
    KeyQueue queue(c.entry, programWake, &taken, c.script);
    Keyboard keyboard(clock);
    keyboard.addSource(queue);

    queue.push(typed);
    EXPECT_TRUE(programWake.wait(0)) << "the program was not woken for the keys";
    EXPECT_EQ(queue.size(), typed.size());
    queue.setEnded(true);
    EXPECT_TRUE(programWake.wait(0)) << "the program was not woken for the end";
    EXPECT_FALSE(queue.ended()) << "ended with keys still waiting";

    std::vector<std::string> keys;
    std::vector<int> pollsBefore;
    int polls = 0;
    bool exited = false;
    try {
      for (int i = 0; i < 100000; ++i) {
        ++polls;
        if (std::string key = keyboard.pollKey(); !key.empty()) {
          keys.push_back(key);
          pollsBefore.push_back(polls);
          polls = 0;
        }
      }
    } catch (const ProgramExit& exit) {
      exited = true;
      EXPECT_EQ(exit.status, 0);
      EXPECT_EQ(exit.note, "input ended");
    }
    EXPECT_TRUE(exited);
    EXPECT_EQ(keys, typed);
    EXPECT_TRUE(queue.ended());
    // The device reading ahead was told each time the program took keys.
    EXPECT_TRUE(taken.wait(0));
    if (c.entry == KeyQueue::Entry::AtOnce) {
      EXPECT_EQ(pollsBefore, (std::vector<int>{1, 1, 1, 1}));
    } else {
      for (int before : pollsBefore) EXPECT_GT(before, 31);
    }
  }
}

}  // namespace
}  // namespace galo
