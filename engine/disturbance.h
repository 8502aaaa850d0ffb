#pragma once
// Whether a timed test measured the machine or the machine's load. The
// count of elements over the seconds between two clock reads is honest
// only while the program ran: a process stopped (Ctrl+Z and fg, SIGSTOP and
// SIGCONT) or starved of the processor counts that time as test time.
#include <cstdint>

#include "platform/clock.h"

namespace galo {

// A busy loop beside the program on its one processor leaves it about half
// the time, two loops a third: a slower machine, which a comparison should
// see. Under a tenth the program hardly ran at all (a frozen cgroup, a
// paused virtual machine), and the rate measures the pause.
inline constexpr double kLeastProcessorShare = 0.1;

// The test between the readings before and after its loop, which took
// wallNanoseconds, was disturbed: the process was continued after a stop,
// or its thread had the processor for less than kLeastProcessorShare of the
// time.
bool wasDisturbed(const ProgramTimes& before, const ProgramTimes& after, int64_t wallNanoseconds);

}  // namespace galo
