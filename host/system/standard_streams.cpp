#include "host/system/standard_streams.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <initializer_list>

namespace galo {

void holdClosedStandardStreams() {
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Opened for reading only: a write through it fails with EBADF.
    const int placeholder = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (placeholder < 0) continue;
    if (placeholder != fd) {
      ::dup3(placeholder, fd, O_CLOEXEC);
      ::close(placeholder);
    }
  }
}

}  // namespace galo
