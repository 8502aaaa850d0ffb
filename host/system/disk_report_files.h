#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/file_texts.h"
#include "platform/report_file.h"

namespace galo {

// Report files on disk, in a folder (the current one by default). A report
// is written next to its final name and renamed over it when complete; the
// temporary file goes away however the program ends (a failure, a signal,
// an exit), and one left by a run that was killed outright is removed by
// the next report of that name. A replaced report keeps its permissions.
class DiskReportFiles final : public ReportFiles {
 public:
  // kind names the file in failure messages, which texts word ("cannot
  // create the report file NAME: ...").
  explicit DiskReportFiles(std::string folder = ".", FileKind kind = FileKind::Report,
                           FileTexts texts = {});
  DiskReportFiles(const DiskReportFiles&) = delete;
  DiskReportFiles& operator=(const DiskReportFiles&) = delete;
  ~DiskReportFiles() override;
  void open(std::string_view name) override;
  // The same, naming the file in messages as shownAs (the path the user
  // gave, where name is the file a link of it leads to).
  void open(std::string_view name, std::string_view shownAs);
  void print(std::string_view text, bool lineBreak) override;
  void close() override;
  // Completes the file only if nothing stands at its name yet; false (and
  // nothing left behind) when something does.
  bool addAsNew();

 private:
  bool finish();
  // Drops an unfinished report: closes and removes its temporary file.
  void abandon();
  // Abandons the report and throws PlatformFailure naming the file, in
  // one of the texts' write messages.
  [[noreturn]] void fail(const std::string& message, int error);

  std::string folder_;
  FileKind kind_;
  FileTexts texts_;
  std::string displayName_;  // the name as the program gave it
  std::string finalPath_;
  std::string temporaryPath_;
  int slot_;  // where a signal finds the temporary file; -1 for none
  int fd_ = -1;
  bool keepExisting_ = false;
  mode_t mode_ = 0644;
  std::string buffer_;
};

}  // namespace galo
