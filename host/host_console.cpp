#include "host/host_console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace galo {
namespace {

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // a closed stream: nobody is reading
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Back to the start of the line and the rest of it erased.
constexpr std::string_view kClearLine = "\r\x1b[K";

}  // namespace

HostConsole::HostConsole(int errorFd)
    : errorFd_(errorFd), errorIsTerminal_(::isatty(errorFd) == 1) {}

void HostConsole::showProgress(std::string_view line) {
  if (!errorIsTerminal_) return;
  std::string out(kClearLine);
  out += line;
  writeAll(errorFd_, out);
  progressShown_ = !line.empty();
}

void HostConsole::flush() {
  if (progressShown_) showProgress({});
  std::fflush(stdout);
  writeAll(STDOUT_FILENO, output_);
  writeAll(errorFd_, error_);
  output_.clear();
  error_.clear();
}

}  // namespace galo
