#pragma once
// The five lines shown after each test in detailed scoring, printed over
// whatever the test left on the screen. Does not wait.
#include <cstdint>

#include "engine/session.h"

namespace galo {

void showTestDetail(Session& session, int16_t videoMode, int16_t testNumber);

}  // namespace galo
