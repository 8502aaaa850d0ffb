#include "editions/catalogues.h"
#include "platform/cp437.h"

namespace galo {

ChartTexts englishChartTexts() {
  ChartTexts t;
  return t;
}

}  // namespace galo
