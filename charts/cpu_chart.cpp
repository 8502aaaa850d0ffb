// Placeholder until the charts land.
#include "charts/cpu_chart.h"

#include "engine/test_sequences.h"

namespace galo {

void showCpuChart(Session& session) { runCpuOnly(session); }

}  // namespace galo
