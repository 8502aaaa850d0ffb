#pragma once
#include "engine/session.h"

namespace galo {

// The test comparison chart; returns on Esc, leaving the chart on screen.
void showTestChart(Session& session);

}  // namespace galo
