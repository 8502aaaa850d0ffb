#pragma once
#include <cstdint>

#include "engine/session.h"

namespace galo {

// The /T option: runs the CPU speed test without graphics, prints the
// verdict with two text bars and ends the program.
[[noreturn]] void showTextVerdict(Session& session);

}  // namespace galo
