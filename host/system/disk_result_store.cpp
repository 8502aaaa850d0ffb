#include "host/system/disk_result_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "host/system/disk_report_files.h"
#include "host/system/output_file.h"
#include "host/system/picture.h"
#include "platform/fill_in.h"
#include "platform/platform_failure.h"

namespace galo {

namespace {

constexpr std::string_view kStandardOutput = "-";
// A run of 1000 full batteries takes well under 16 MiB; more is no results
// file of ours, and is not worth the memory to find out.
constexpr uint64_t kLargestResultsFile = 16 * 1024 * 1024;

}  // namespace

DiskResultStore::DiskResultStore(const char* dataHome, const char* home, Console* standardOutput,
                                 FileTexts texts)
    : standardOutput_(standardOutput), texts_(std::move(texts)) {
  // An empty or relative XDG_DATA_HOME is to be ignored, as the base
  // directory rules say.
  if (dataHome != nullptr && dataHome[0] == '/') {
    dataHome_ = dataHome;
  } else if (home != nullptr && home[0] != '\0') {
    dataHome_ = std::string(home) + "/.local/share";
  }
}

OutputKind DiskResultStore::checkOutput(std::string_view path) {
  if (path == kStandardOutput) return OutputKind::InPlace;
  return checkOutputFile(std::string(path));
}

void DiskResultStore::writeFile(std::string_view path, std::string_view bytes) {
  // Standard output goes through the console, which writes it once the
  // terminal is given back and tells a lost write.
  if (path == kStandardOutput && standardOutput_ != nullptr) {
    standardOutput_->writeOutput(bytes);
    return;
  }
  writeOutputFile(std::string(path), bytes, FileKind::Results, texts_);
}

bool DiskResultStore::addFile(std::string_view path, std::string_view bytes) {
  DiskReportFiles files(".", FileKind::Results, texts_);
  files.open(path);
  files.print(bytes, false);
  return files.addAsNew();
}

std::string DiskResultStore::readFile(std::string_view path) {
  const std::string name(path);
  // O_NONBLOCK, so that a FIFO (or a device) given as a results file is
  // opened without waiting for a writer and then refused, never read.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw PlatformFailure(fillIn(texts_.cannotRead, {name, std::strerror(errno)}));
  // why: what the system said, for the messages that have room for it.
  auto refuse = [&](const std::string& message, const char* why = "") {
    ::close(fd);
    throw PlatformFailure(fillIn(message, {name, why}));
  };
  struct stat info {};
  if (::fstat(fd, &info) != 0) refuse(texts_.cannotReadOpened, std::strerror(errno));
  if (!S_ISREG(info.st_mode)) refuse(texts_.notRegularFile);
  if (static_cast<uint64_t>(info.st_size) > kLargestResultsFile) refuse(texts_.tooLarge);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) refuse(texts_.cannotReadOpened, std::strerror(errno));
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // The file may still be growing while it is read.
    if (bytes.size() > kLargestResultsFile) refuse(texts_.tooLarge);
  }
  ::close(fd);
  return bytes;
}

void DiskResultStore::writePicture(const Display& display, std::string_view path) {
  if (path == kStandardOutput && standardOutput_ != nullptr) {
    standardOutput_->writeOutput(pictureBytes(display, texts_));
    return;
  }
  savePicture(display, std::string(path), texts_);
}

std::string DiskResultStore::historyFolder(bool create) {
  if (dataHome_.empty()) throw PlatformFailure(texts_.noDataHome);
  const std::string folder = dataHome_ + "/galo/runs";
  if (!create) return folder;
  // Each level in turn, as mkdir -p does.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      throw PlatformFailure(fillIn(texts_.cannotCreateFolder, {part, std::strerror(errno)}));
    }
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    throw PlatformFailure(fillIn(texts_.notAFolder, {folder}));
  }
  if (::access(folder.c_str(), W_OK) != 0) {
    throw PlatformFailure(fillIn(texts_.cannotWriteIn, {folder, std::strerror(errno)}));
  }
  return folder;
}

std::vector<std::string> DiskResultStore::listFolder(std::string_view folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(std::string(folder).c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;  // also the temporary files
    names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace galo
