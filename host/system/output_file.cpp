#include "host/system/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/system/disk_report_files.h"
#include "platform/fill_in.h"
#include "platform/platform_failure.h"

namespace galo {
namespace {

// As many links as the kernel itself follows before it gives up (ELOOP).
constexpr int kMostLinksFollowed = 40;

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The path a chain of symbolic links ends at, which need not exist yet (a
// link to a results file that is written for the first time). Throws
// PlatformFailure for a loop.
std::string followLinks(const std::string& path) {
  std::string current = path;
  for (int step = 0; step < kMostLinksFollowed; ++step) {
    struct stat found {};
    if (::lstat(current.c_str(), &found) != 0 || !S_ISLNK(found.st_mode)) return current;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(current.c_str(), target, sizeof target - 1);
    if (length < 0) return current;
    const std::string next(target, static_cast<std::size_t>(length));
    current = next.front() == '/' ? next : folderOf(current) + "/" + next;
  }
  throw PlatformFailure(path + ": " + std::strerror(ELOOP));
}

// What a file is and where it is, for the texts' write messages.
struct Named {
  const FileTexts& texts;
  FileKind kind;
  const std::string& path;
};

[[noreturn]] void failWith(const std::string& message, const Named& file, int error) {
  throw PlatformFailure(
      fillIn(message, {file.texts.kindName(file.kind), file.path, std::strerror(error)}));
}

[[noreturn]] void failReason(int error) {
  throw PlatformFailure(std::strerror(error));
}

// A socket is written through a connection to it; open() cannot.
int connectToSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// Writes into what path names as it stands: nothing is created, truncated,
// renamed or removed. A FIFO waits here for its reader, as a shell's ">"
// does.
void writeInPlace(const std::string& path, const struct stat& found, std::string_view bytes,
                  const Named& file) {
  const int fd = S_ISSOCK(found.st_mode) ? connectToSocket(path)
                                         : ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) failWith(file.texts.cannotOpen, file, errno);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      failWith(file.texts.cannotWrite, file, error);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0 && errno != EINTR) failWith(file.texts.cannotWrite, file, errno);
}

}  // namespace

OutputKind checkOutputFile(const std::string& path) {
  std::string target;
  try {
    target = followLinks(path);
  } catch (const PlatformFailure&) {
    failReason(ELOOP);
  }
  struct stat found {};
  if (::stat(target.c_str(), &found) == 0) {
    if (S_ISDIR(found.st_mode)) failReason(EISDIR);
    if (!S_ISREG(found.st_mode)) {
      if (::access(target.c_str(), W_OK) != 0) failReason(errno);
      return OutputKind::InPlace;
    }
  } else if (errno != ENOENT) {
    failReason(errno);
  }
  // A new file, or one replaced: made in its folder and renamed there.
  const std::string folder = folderOf(target);
  struct stat folderFound {};
  if (::stat(folder.c_str(), &folderFound) != 0) failReason(errno);
  if (!S_ISDIR(folderFound.st_mode)) failReason(ENOTDIR);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) failReason(errno);
  return OutputKind::Replaced;
}

void writeOutputFile(const std::string& path, std::string_view bytes, FileKind kind,
                     const FileTexts& texts) {
  const Named named{texts, kind, path};
  std::string target;
  try {
    target = followLinks(path);
  } catch (const PlatformFailure&) {
    failWith(texts.cannotWrite, named, ELOOP);
  }
  struct stat found {};
  if (::stat(target.c_str(), &found) == 0 && !S_ISREG(found.st_mode)) {
    if (S_ISDIR(found.st_mode)) failWith(texts.cannotWrite, named, EISDIR);
    writeInPlace(target, found, bytes, named);
    return;
  }
  // The file the link names is replaced; messages still name the path as
  // the user gave it.
  DiskReportFiles file(".", kind, texts);
  file.open(target, path);
  file.print(bytes, false);
  file.close();
}

}  // namespace galo
