// Placeholder until the charts land.
#include "charts/test_chart.h"

namespace galo {

void showTestChart(Session&) {}

}  // namespace galo
