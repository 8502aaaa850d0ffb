#include "editions/catalogues.h"
#include "platform/cp437.h"

namespace galo {

ReportTexts englishReportTexts() {
  ReportTexts t;
  return t;
}

}  // namespace galo
