/*
 * Shortens a report name: "results2024.old" becomes "results2.TXT", and ".x" becomes just ".TXT".
 */
#include "report/report_file_name.h"

namespace galo {

std::string reportFileName(std::string_view reportName) {
  std::string_view base = reportName.substr(0, reportName.find('.'));
  if (base.size() > 8) base = base.substr(0, 8);
  return std::string(base) + ".TXT";
}

}  // namespace galo
