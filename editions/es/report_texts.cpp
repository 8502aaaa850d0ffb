#include "editions/catalogues.h"
#include "platform/cp437.h"

namespace galo {

ReportTexts spanishReportTexts() {
  ReportTexts t;
  return t;
}

}  // namespace galo
