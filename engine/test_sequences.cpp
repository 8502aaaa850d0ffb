// Placeholder until the benchmark engine lands.
#include "engine/test_sequences.h"

namespace galo {

void runFullTest(Session& session, ChartScreen showTestChart) { showTestChart(session); }
void runCpuOnly(Session&) {}

}  // namespace galo
