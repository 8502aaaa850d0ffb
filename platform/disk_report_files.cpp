// Placeholder until the report file lands.
#include "platform/disk_report_files.h"

namespace galo {

DiskReportFiles::~DiskReportFiles() = default;
void DiskReportFiles::open(std::string_view) {}
void DiskReportFiles::print(std::string_view, bool) {}
void DiskReportFiles::close() {}

}  // namespace galo
