#include "host/window/x_display_probe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/clock.h"

namespace galo {
namespace {

// X's TCP ports start here: display n listens on 6000 + n.
constexpr int kFirstXPort = 6000;

int64_t steadyMilliseconds() {
  return monotonicNanoseconds() / 1'000'000;
}

// A socket that closes itself.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Waits until fd is ready for events or the deadline passes.
bool waitFor(int fd, short events, int64_t deadline) {
  for (;;) {
    const int64_t left = deadline - steadyMilliseconds();
    if (left <= 0) return false;
    pollfd ready{fd, events, 0};
    const int got = ::poll(&ready, 1, static_cast<int>(left));
    if (got > 0) return true;
    if (got < 0 && errno != EINTR) return false;
  }
}

enum class Connected { Yes, Refused, Slow };

// A connection that does not block, finished within the deadline.
Connected connectBefore(int fd, const sockaddr* address, socklen_t length, int64_t deadline) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  if (::connect(fd, address, length) == 0) return Connected::Yes;
  if (errno != EINPROGRESS && errno != EAGAIN && errno != EINTR) return Connected::Refused;
  if (!waitFor(fd, POLLOUT, deadline)) return Connected::Slow;
  int error = 0;
  socklen_t size = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
    return Connected::Refused;
  }
  return Connected::Yes;
}

// The opening of every X connection: the byte order, protocol 11.0 and no
// authorisation. A server answers it with success, failure or a request
// to authenticate; any of them is an answer.
DisplayAnswer askForAnswer(int fd, int64_t deadline) {
  const unsigned char opening[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::size_t sent = 0;
  while (sent < sizeof opening) {
    if (!waitFor(fd, POLLOUT, deadline)) return DisplayAnswer::Silent;
    const ssize_t n = ::send(fd, opening + sent, sizeof opening - sent, MSG_NOSIGNAL);
    if (n < 0 && errno != EINTR && errno != EAGAIN) return DisplayAnswer::Unreachable;
    if (n > 0) sent += static_cast<std::size_t>(n);
  }
  if (!waitFor(fd, POLLIN, deadline)) return DisplayAnswer::Silent;
  // Readable: the first byte of an answer, or the end of the connection,
  // which SDL will find out about at once just as well.
  return DisplayAnswer::Answered;
}

// Keeps an answered connection in held, when one is wanted.
DisplayAnswer keepIfAnswered(Socket& socket, DisplayAnswer answer, HeldXConnection* held) {
  if (answer == DisplayAnswer::Answered && held != nullptr) {
    *held = HeldXConnection(socket.release());
  }
  return answer;
}

DisplayAnswer probeLocal(const std::string& name, bool abstract, int64_t deadline, bool& refused,
                         HeldXConnection* held) {
  refused = false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  if (name.size() + offset >= sizeof address.sun_path) {
    refused = true;
    return DisplayAnswer::Unreachable;
  }
  std::memcpy(address.sun_path + offset, name.data(), name.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                             name.size() + (abstract ? 0 : 1));
  Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.fd() < 0) return DisplayAnswer::Unknown;
  switch (
      connectBefore(socket.fd(), reinterpret_cast<const sockaddr*>(&address), length, deadline)) {
    case Connected::Refused:
      refused = true;
      return DisplayAnswer::Unreachable;
    case Connected::Slow:
      return DisplayAnswer::Silent;
    case Connected::Yes:
      break;
  }
  return keepIfAnswered(socket, askForAnswer(socket.fd(), deadline), held);
}

DisplayAnswer probeTcp(const std::string& host, int port, int64_t deadline, HeldXConnection* held) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) {
    return DisplayAnswer::Unreachable;
  }
  DisplayAnswer answer = DisplayAnswer::Unreachable;
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    Socket socket(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
    if (socket.fd() < 0) continue;
    const Connected connected = connectBefore(socket.fd(), a->ai_addr, a->ai_addrlen, deadline);
    if (connected == Connected::Refused) continue;
    answer = connected == Connected::Slow
                 ? DisplayAnswer::Silent
                 : keepIfAnswered(socket, askForAnswer(socket.fd(), deadline), held);
    break;
  }
  ::freeaddrinfo(found);
  return answer;
}

}  // namespace

HeldXConnection& HeldXConnection::operator=(HeldXConnection&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void HeldXConnection::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool xDisplayAddress(std::string_view display, XDisplayAddress& address) {
  address = XDisplayAddress{};
  // A leading path is a socket named directly (as some systems set it):
  // not for this check.
  if (display.empty() || display.front() == '/') return false;
  std::string_view protocol;
  if (const std::size_t slash = display.find('/'); slash != std::string_view::npos) {
    protocol = display.substr(0, slash);
    display.remove_prefix(slash + 1);
  }
  const std::size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return false;
  std::string_view host = display.substr(0, colon);
  // "host::0" is DECnet, which nothing speaks any more.
  if (!host.empty() && host.back() == ':') return false;
  std::string_view rest = display.substr(colon + 1);
  if (const std::size_t dot = rest.find('.'); dot != std::string_view::npos) {
    rest = rest.substr(0, dot);
  }
  int number = -1;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
  if (error != std::errc{} || end != rest.data() + rest.size() || number < 0 ||
      number > 65535 - kFirstXPort) {
    return false;
  }
  if (protocol == "unix" || (protocol.empty() && (host.empty() || host == "unix"))) {
    address.local = true;
    address.socketPath = "/tmp/.X11-unix/X" + std::to_string(number);
    address.abstractName = address.socketPath;
    return true;
  }
  if (!protocol.empty() && protocol != "tcp" && protocol != "inet" && protocol != "inet6") {
    return false;
  }
  // An IPv6 address may come in brackets.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  address.host = host.empty() ? "localhost" : std::string(host);
  address.port = kFirstXPort + number;
  return true;
}

DisplayAnswer probeXDisplay(const XDisplayAddress& address, int timeoutMilliseconds,
                            HeldXConnection* held) {
  const int64_t deadline = steadyMilliseconds() + timeoutMilliseconds;
  if (!address.local) return probeTcp(address.host, address.port, deadline, held);
  // Xlib tries the abstract socket first and the socket file after it.
  bool refused = false;
  if (!address.abstractName.empty()) {
    const DisplayAnswer answer = probeLocal(address.abstractName, true, deadline, refused, held);
    if (!refused) return answer;
  }
  if (!address.socketPath.empty()) {
    return probeLocal(address.socketPath, false, deadline, refused, held);
  }
  return DisplayAnswer::Unreachable;
}

DisplayAnswer probeXDisplay(std::string_view display, int timeoutMilliseconds,
                            HeldXConnection* held) {
  XDisplayAddress address;
  if (!xDisplayAddress(display, address)) return DisplayAnswer::Unknown;
  return probeXDisplay(address, timeoutMilliseconds, held);
}

}  // namespace galo
