#pragma once
#include <string>
#include <string_view>

namespace galo {

// The report file's name: the part of the given name before its first "."
// (drive and folders included), cut to 8 characters, followed by ".TXT".
// Applied to its own result it gives the same name again.
std::string reportFileName(std::string_view reportName);

}  // namespace galo
