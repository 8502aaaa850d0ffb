#include "host/system/disk_report_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/system/signals.h"
#include "platform/fill_in.h"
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

// The temporary files being written, for a signal or an exit that ends
// the program before they are complete. A report and a results file may be
// under way at once (the history is kept while a report waits), so each
// writer takes a slot of its own. A path is copied in before its flag is
// raised and the flag is lowered before the path changes, so a handler
// never sees half a path.
struct TemporarySlot {
  std::array<char, PATH_MAX> path{};
  volatile sig_atomic_t set = 0;
};
constexpr std::size_t kTemporarySlots = 4;
std::array<TemporarySlot, kTemporarySlots> temporaryFiles{};
std::array<bool, kTemporarySlots> slotTaken{};

void removeTemporaryFiles() {
  for (TemporarySlot& slot : temporaryFiles) {
    if (slot.set != 0) {
      ::unlink(slot.path.data());
      slot.set = 0;
    }
  }
}

void noteTemporaryFile(int slotIndex, const std::string& path) {
  if (slotIndex < 0) return;
  TemporarySlot& slot = temporaryFiles[static_cast<std::size_t>(slotIndex)];
  slot.set = 0;
  if (path.empty() || path.size() >= slot.path.size()) return;
  std::memcpy(slot.path.data(), path.c_str(), path.size() + 1);
  slot.set = 1;
}

// The clean-up is the process's, not one writer's: it is hooked once, on
// the first writer, and stays for good, so that no writer that comes and
// goes (the history's) can take it away from another (the report's).
void hookCleanUpOnce() {
  static const bool hooked = [] {
    addLeavingHook(removeTemporaryFiles);
    std::atexit(removeTemporaryFiles);
    return true;
  }();
  (void)hooked;
}

int takeSlot() {
  for (std::size_t i = 0; i < kTemporarySlots; ++i) {
    if (!slotTaken[i]) {
      slotTaken[i] = true;
      return static_cast<int>(i);
    }
  }
  return -1;  // more writers than ever run at once: this one is not cleaned up on a signal
}

// A leftover no one can be writing is at least this old, or has content:
// a report is written in one piece at the end, under a lock taken right
// after the file is created.
constexpr time_t kLeftoverAgeSeconds = 2;

bool isTemporaryNameOf(const std::string& entry, const std::string& prefix) {
  // mkostemp's six letters and digits after the prefix.
  if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
    const char c = entry[i];
    const bool letterOrDigit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) return false;
  }
  return true;
}

// Removes the temporary files of this report that a run killed outright
// (kill -9, a power cut) left behind. One that another run is writing now
// is locked and stays.
void removeLeftovers(const std::string& folder, const std::string& base) {
  const std::string prefix = "." + base + ".";
  DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
  if (directory == nullptr) return;
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(directory)) {
    const std::string name = entry->d_name;
    if (!isTemporaryNameOf(name, prefix)) continue;
    const std::string path = folder + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat found {};
    const bool leftover = ::fstat(fd, &found) == 0 && S_ISREG(found.st_mode) &&
                          (found.st_size > 0 || now - found.st_mtime >= kLeftoverAgeSeconds) &&
                          ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (leftover) ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(directory);
}

}  // namespace

DiskReportFiles::DiskReportFiles(std::string folder, FileKind kind, FileTexts texts)
    : folder_(std::move(folder)), kind_(kind), texts_(std::move(texts)), slot_(takeSlot()) {
  hookCleanUpOnce();
}

DiskReportFiles::~DiskReportFiles() {
  abandon();
  if (slot_ >= 0) slotTaken[static_cast<std::size_t>(slot_)] = false;
}

void DiskReportFiles::open(std::string_view name) {
  open(name, name);
}

void DiskReportFiles::open(std::string_view name, std::string_view shownAs) {
  abandon();  // a report that was never completed leaves nothing behind
  displayName_ = std::string(shownAs);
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
  removeLeftovers(folder, base);

  // A report that replaces another keeps the permissions the user gave the
  // old one; a new one gets what the umask allows.
  struct stat previous {};
  mode_ = ::stat(finalPath_.c_str(), &previous) == 0 && S_ISREG(previous.st_mode)
              ? static_cast<mode_t>(previous.st_mode & 0777)
              : newFileMode();

  std::string pattern = folder + "." + base + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) fail(texts_.cannotCreate, errno);
  fd_ = fd;
  temporaryPath_ = buffer.data();
  noteTemporaryFile(slot_, temporaryPath_);
  // Marks the file as being written, so that another run's clean-up of
  // leftovers leaves it alone.
  ::flock(fd_, LOCK_EX | LOCK_NB);
  buffer_.clear();
}

void DiskReportFiles::print(std::string_view text, bool lineBreak) {
  if (fd_ < 0) return;
  buffer_.append(text);
  if (lineBreak) buffer_ += "\r\n";
}

void DiskReportFiles::close() {
  finish();
}

bool DiskReportFiles::addAsNew() {
  keepExisting_ = true;
  const bool added = finish();
  keepExisting_ = false;
  return added;
}

bool DiskReportFiles::finish() {
  if (fd_ < 0) return true;
  std::size_t written = 0;
  while (written < buffer_.size()) {
    // Past a file-size limit (ulimit -f) this fails with EFBIG: SIGXFSZ is
    // ignored, so it is a failure like a full disk.
    const ssize_t n = ::write(fd_, buffer_.data() + written, buffer_.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(texts_.cannotWrite, errno);
    }
    written += static_cast<std::size_t>(n);
  }
  // Some file systems have no permissions to set (a FAT stick, a network
  // share) and refuse; the report is still worth having.
  ::fchmod(fd_, mode_);
  if (::fsync(fd_) != 0) fail(texts_.cannotWrite, errno);
  // Put in place while the file is still open and locked: another run
  // cleaning up leftovers of the same name must not take it between the
  // close and the rename. A new file only (addAsNew) is linked, which fails
  // rather than replace one that another run put there meanwhile.
  if (keepExisting_) {
    if (::link(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
      if (errno == EEXIST) {
        abandon();
        return false;
      }
      fail(texts_.cannotCreate, errno);
    }
    ::unlink(temporaryPath_.c_str());
  } else if (::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
    fail(texts_.cannotReplace, errno);
  }
  noteTemporaryFile(slot_, {});
  temporaryPath_.clear();
  buffer_.clear();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(texts_.cannotWrite, errno);

  // Make the rename itself durable. The report is complete and in place by
  // now, so a folder that cannot be synced is no reason to report failure.
  const std::size_t slash = finalPath_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : finalPath_.substr(0, slash + 1);
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return true;
}

void DiskReportFiles::abandon() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporaryPath_.empty()) {
    noteTemporaryFile(slot_, {});
    ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
  }
  buffer_.clear();
}

void DiskReportFiles::fail(const std::string& message, int error) {
  abandon();
  throw PlatformFailure(fillIn(message, {texts_.kindName(kind_), displayName_, errorText(error)}));
}

}  // namespace galo
