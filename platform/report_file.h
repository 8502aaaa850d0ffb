#pragma once
// The one sequential output file of the program: the results report.
#include <string_view>

namespace galo {

class ReportFiles {
 public:
  virtual ~ReportFiles() = default;
  // Starts a new report under the given name (code page 437 bytes, used as
  // they stand). Throws PlatformFailure when it cannot be created.
  virtual void open(std::string_view name) = 0;
  // Text in code page 437; a line break is written as CR LF.
  virtual void print(std::string_view text, bool lineBreak) = 0;
  // Completes the report. Only a complete report replaces the file of that
  // name; on failure (PlatformFailure) the previous file stays untouched.
  virtual void close() = 0;
};

}  // namespace galo
