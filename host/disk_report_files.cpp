#include "host/disk_report_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/platform_failure.h"

namespace galo {
namespace {

std::string errorText(int error) {
  return std::strerror(error);
}

// The permissions a newly created file gets from the user's umask; the
// temporary file starts private and takes these before it is renamed.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

DiskReportFiles::~DiskReportFiles() {
  abandon();
}

void DiskReportFiles::open(std::string_view name) {
  abandon();  // a report that was never completed leaves nothing behind
  displayName_ = std::string(name);
  // The name is the user's own choice of path and is used exactly as typed:
  // no shell and no expansion ever sees it.
  if (!name.empty() && (name.front() == '/' || folder_ == ".")) {
    finalPath_ = std::string(name);
  } else {
    finalPath_ = folder_ + "/" + std::string(name);
  }

  // The report is written next to its final name, in the same folder, so
  // that the rename that completes it never crosses a file system.
  const std::size_t slash = finalPath_.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : finalPath_.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? finalPath_ : finalPath_.substr(slash + 1);
  std::string pattern = folder + "." + base + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) fail("cannot create the", errno);
  fd_ = fd;
  temporaryPath_ = buffer.data();
  buffer_.clear();
}

void DiskReportFiles::print(std::string_view text, bool lineBreak) {
  if (fd_ < 0) return;
  buffer_.append(text);
  if (lineBreak) buffer_ += "\r\n";
}

void DiskReportFiles::close() {
  if (fd_ < 0) return;
  std::size_t written = 0;
  while (written < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + written, buffer_.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write the", errno);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd_, newFileMode()) != 0) fail("cannot write the", errno);
  if (::fsync(fd_) != 0) fail("cannot write the", errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail("cannot write the", errno);
  if (::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
    fail("cannot replace the", errno);
  }
  temporaryPath_.clear();
  buffer_.clear();

  // Make the rename itself durable. The report is complete and in place by
  // now, so a folder that cannot be synced is no reason to report failure.
  const std::size_t slash = finalPath_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : finalPath_.substr(0, slash + 1);
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
}

void DiskReportFiles::abandon() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporaryPath_.empty()) {
    ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
  }
  buffer_.clear();
}

void DiskReportFiles::fail(const char* what, int error) {
  abandon();
  throw PlatformFailure(std::string(what) + " " + kind_ + " " + displayName_ + ": " +
                        errorText(error));
}

}  // namespace galo
