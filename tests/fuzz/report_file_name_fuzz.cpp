// The report file-name rule on arbitrary names: at most 8 characters before
// ".TXT", no "." in the base, and the rule applied to its own result gives
// the same name again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "report/report_file_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const std::string file = galo::reportFileName(name);
  if (file.size() < 4 || file.size() > 12) std::abort();
  if (file.substr(file.size() - 4) != ".TXT") std::abort();
  if (file.substr(0, file.size() - 4).find('.') != std::string::npos) std::abort();
  if (galo::reportFileName(file) != file) std::abort();
  return 0;
}
