/*
 * Gathers output and error text in memory until flush writes both straight to their descriptors,
 * while progress lines skip the buffers. The first errno on each stream is kept across flushes, so
 * lostWrites gives its full answer after the last flush.
 */
#include "host/system/host_console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace galo {
namespace {

// Writes all of text; the errno of the write that failed, 0 when all went.
int writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // No progress on non-empty text would loop forever, so it counts as an I/O error.
    if (n == 0) return EIO;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Back to the start of the line and the rest of it erased.
constexpr std::string_view kClearLine = "\r\x1b[K";

}  // namespace

HostConsole::HostConsole(int errorFd, std::string lostOutput)
    : errorFd_(errorFd),
      lostOutput_(std::move(lostOutput)),
      errorIsTerminal_(::isatty(errorFd) == 1) {}

void HostConsole::showProgress(std::string_view line) {
  if (!errorIsTerminal_) return;
  std::string out(kClearLine);
  out += line;
  if (const int error = writeAll(errorFd_, out); error != 0 && errorError_ == 0) {
    errorError_ = error;
  }
  // An empty line just erases, leaving nothing for flush to clear.
  progressShown_ = !line.empty();
}

void HostConsole::flush() {
  if (progressShown_) showProgress({});
  // Text still in stdio's buffer goes first, since the writes below bypass it.
  if (std::fflush(stdout) != 0 && outputError_ == 0) outputError_ = errno;
  if (!output_.empty()) {
    if (const int error = writeAll(STDOUT_FILENO, output_); error != 0 && outputError_ == 0) {
      outputError_ = error;
      // Queued before error_ is written below, so the same flush delivers it.
      if (error != EPIPE) {
        error_ += "galo: " + lostOutput_ + ": " + std::strerror(error) + "\n";
      }
    }
  }
  if (!error_.empty()) {
    if (const int error = writeAll(errorFd_, error_); error != 0 && errorError_ == 0) {
      errorError_ = error;
    }
  }
  // Dropped even after a failure, so another flush repeats nothing.
  output_.clear();
  error_.clear();
}

}  // namespace galo
