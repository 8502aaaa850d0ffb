#include "host/devices/input_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/devices/device_thread.h"
#include "host/devices/timer_device.h"
#include "platform/clock.h"

namespace galo {
namespace {

// A lone Esc is told from the start of a sequence by the decoder's wait;
// poll sleeps a little past its end, so that the wait has surely run out.
int millisecondsUntil(int64_t deadline, int64_t now) {
  return static_cast<int>(std::max<int64_t>(deadline - now, 0) / 1'000'000) + 2;
}

}  // namespace

bool holdClosedStandardInput() {
  if (fcntl(STDIN_FILENO, F_GETFD) != -1 || errno != EBADF) return false;
  // open(2) takes the lowest free descriptor: 0 here.
  const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fd > STDIN_FILENO) close(fd);
  return true;
}

namespace {
bool isScriptOfKeys(int fd) {
  struct stat about {};
  if (fstat(fd, &about) != 0) return true;  // unreadable: no key can come
  return S_ISFIFO(about.st_mode) || S_ISREG(about.st_mode) || S_ISSOCK(about.st_mode);
}
}  // namespace

InputDevice::InputDevice(int fd, const WakeEvent& programWake, bool closed)
    : fd_(fd),
      terminal_(isatty(fd) == 1),
      queue_(terminal_ ? KeyQueue::Entry::AtOnce : KeyQueue::Entry::Typed, programWake, &ownWake_,
             !terminal_ && (closed || isScriptOfKeys(fd))) {}

InputDevice::~InputDevice() {
  stop();
}

void InputDevice::awaitProbeAnswers(AnswerSink sink) {
  answerSink_ = std::move(sink);
  decoder_.awaitAnswers(monotonicNanoseconds());
}

void InputDevice::start() {
  thread_ = startDeviceThread([this] { run(); });
}

void InputDevice::stop() {
  stopping_.store(true);
  ownWake_.ring();
  if (thread_.joinable()) thread_.join();
}

bool InputDevice::readOnce(std::vector<std::string>& keys) {
  // poll() rather than O_NONBLOCK: the flag would belong to the open file
  // that the shell shares with us and could outlive the program.
  pollfd request[2] = {{fd_, POLLIN, 0}, {ownWake_.fd(), POLLIN, 0}};
  const bool pipeFull = !terminal_ && queue_.size() >= kReadAheadKeys;
  const nfds_t count = pipeFull ? 1 : 2;
  pollfd* first = pipeFull ? &request[1] : &request[0];
  const int ready = poll(
      first, count,
      decoder_.pending() ? millisecondsUntil(decoder_.pendingUntil(), monotonicNanoseconds()) : -1);
  if (ready < 0) return errno == EINTR || errno == EAGAIN || errno == ENOMEM;
  if (request[1].revents != 0) ownWake_.clear();
  const int64_t now = monotonicNanoseconds();
  if (pipeFull) return true;
  const short events = request[0].revents;
  // A descriptor that is closed (POLLNVAL) or broken (POLLERR) gives no key
  // ever again, just as a pipe or file at its end.
  if ((events & (POLLNVAL | POLLERR)) != 0) return false;
  if ((events & (POLLIN | POLLHUP)) != 0) {
    char bytes[512];
    const ssize_t got = read(fd_, bytes, sizeof bytes);
    if (got > 0) {
      decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(got)), now, keys);
      return true;
    }
    return got < 0 && (errno == EINTR || errno == EAGAIN);
  }
  decoder_.feed({}, now, keys);  // lets a lone Esc's wait run out
  return true;
}

void InputDevice::run() {
  bool open = true;
  while (!stopping_.load() && open) {
    std::vector<std::string> keys;
    open = readOnce(keys);
    if (!open) decoder_.finish(keys);
    if (answerSink_ && decoder_.answers() != answersHanded_) {
      answersHanded_ = decoder_.answers();
      answerSink_(answersHanded_);
    }
    queue_.push(std::move(keys));
  }
  if (!open) queue_.setEnded(true);
}

void DeviceKeyWaiter::waitForInput(int64_t timeoutNanoseconds) {
  if (timer_ != nullptr) timer_->standStill();
  wake_.wait(timeoutNanoseconds);
}

}  // namespace galo
