#pragma once
// Report files kept in memory, for tests and benchmarks that want a place
// for the report and nothing on disk.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report_file.h"

namespace galo::testkit {

// Report files kept in memory: the last text of every name, and every
// completed file in the order written.
class MemoryReportFiles final : public ReportFiles {
 public:
  void open(std::string_view name) override {
    current_ = std::string(name);
    pending_.clear();
  }
  void print(std::string_view text, bool lineBreak) override {
    pending_.append(text);
    if (lineBreak) pending_ += "\r\n";
  }
  void close() override {
    files[current_] = pending_;
    written.push_back({current_, pending_});
  }
  struct File {
    std::string name;
    std::string text;
  };
  std::map<std::string, std::string> files;
  std::vector<File> written;

 private:
  std::string current_;
  std::string pending_;
};

}  // namespace galo::testkit
