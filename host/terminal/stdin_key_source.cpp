#include "host/terminal/stdin_key_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace galo {

namespace {

int64_t steadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

StdinKeySource::StdinKeySource(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {}

void StdinKeySource::readAvailable() {
  std::vector<std::string> keys;
  const int64_t now = steadyNanoseconds();
  // poll() rather than O_NONBLOCK: the flag would belong to the open file
  // that the shell shares with us and could outlive the program.
  pollfd request{fd_, POLLIN, 0};
  const int ready = poll(&request, 1, 0);
  if (ready > 0 && (request.revents & POLLNVAL) != 0) {
    // A closed descriptor gives no key ever again: the end of input.
    endOfInput_ = true;
    decoder_.finish(keys);
  } else if (ready > 0 && (request.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    char bytes[512];
    const ssize_t count = read(fd_, bytes, sizeof bytes);
    if (count > 0) {
      decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)), now, keys);
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
      endOfInput_ = true;
      decoder_.finish(keys);
    }
  } else if (ready < 0 && errno != EINTR) {
    endOfInput_ = true;
    decoder_.finish(keys);
  } else {
    decoder_.feed({}, now, keys);  // lets a lone Esc's wait run out
  }
  typed_.insert(typed_.end(), keys.begin(), keys.end());
}

void StdinKeySource::pump(Keyboard& keyboard, double idleSeconds) {
  if (terminal_) {
    if (!endOfInput_) readAvailable();
    for (std::string& key : typed_) keyboard.pushKey(std::move(key));
    typed_.clear();
    return;
  }
  // A pipe or file is read only as far as the next key, so a long file is
  // never held in memory.
  if (typed_.empty() && !endOfInput_) readAvailable();
  if (!typed_.empty() && idleSeconds >= Keyboard::kTypingIdleSeconds) {
    keyboard.pushKey(std::move(typed_.front()));
    typed_.pop_front();
  }
}

bool StdinKeySource::ended() const {
  return endOfInput_ && typed_.empty() && !decoder_.pending();
}

}  // namespace galo
