#pragma once
#include <string>

#include "platform/console.h"
#include "platform/file_texts.h"
#include "platform/result_store.h"

namespace galo {

// Results files on disk. Names are used exactly as the user typed them,
// relative to the current folder; "-" is standard output, through the
// console. The history folder comes from XDG_DATA_HOME, or HOME when that
// is not set. Failures are told in the words of the texts it is given.
class DiskResultStore final : public ResultStore {
 public:
  // dataHome and home: the two variables' values (null when not set).
  DiskResultStore(const char* dataHome, const char* home, Console* standardOutput = nullptr,
                  FileTexts texts = {});
  OutputKind checkOutput(std::string_view path) override;
  void writeFile(std::string_view path, std::string_view bytes) override;
  bool addFile(std::string_view path, std::string_view bytes) override;
  std::string readFile(std::string_view path) override;
  void writePicture(const Display& display, std::string_view path) override;
  std::string historyFolder(bool create) override;
  std::vector<std::string> listFolder(std::string_view folder) override;

 private:
  std::string dataHome_;
  Console* standardOutput_;
  FileTexts texts_;
};

}  // namespace galo
