#pragma once
// Whether an X server answers at all, asked before SDL connects: Xlib waits
// for a server's first answer without any limit, so a server (or a dead
// ssh forwarding) that takes the connection and never answers would hang
// the program before its first screen.
#include <string>
#include <string_view>

namespace galo {

enum class DisplayAnswer {
  Answered,     // the server sent its first answer (whatever it says)
  Silent,       // it took the connection but said nothing in the time
  Unreachable,  // nothing takes the connection; SDL finds that out at once
  Unknown,      // a display name this check does not understand
};

// Where a display name's server listens: for a local display the abstract
// socket and the socket file that Xlib tries, else a host and TCP port.
struct XDisplayAddress {
  bool local = false;
  std::string abstractName;  // without the leading NUL
  std::string socketPath;
  std::string host;
  int port = 0;
};

// Parses "[host][:]:number[.screen]" (also "unix:0", "tcp/host:0").
// Returns false for names it does not understand.
bool xDisplayAddress(std::string_view display, XDisplayAddress& address);

// The connection of a check that was answered, kept open until SDL has
// connected too. An X server resets itself when its last client leaves,
// and drops the connections that arrive meanwhile: were the check's
// connection the only one and closed first, SDL's own could be dropped
// and the program would go on without a window.
class HeldXConnection {
 public:
  HeldXConnection() = default;
  explicit HeldXConnection(int fd) : fd_(fd) {}
  ~HeldXConnection() { close(); }
  HeldXConnection(HeldXConnection&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  HeldXConnection& operator=(HeldXConnection&& other) noexcept;
  HeldXConnection(const HeldXConnection&) = delete;
  HeldXConnection& operator=(const HeldXConnection&) = delete;
  bool held() const { return fd_ >= 0; }
  void close();

 private:
  int fd_ = -1;
};

// Connects to the display's server and sends the opening of an X
// connection; waits at most timeoutMilliseconds for the first byte back.
// When the server answered and held is given, the connection stays open
// in it; otherwise it is closed at once.
DisplayAnswer probeXDisplay(std::string_view display, int timeoutMilliseconds,
                            HeldXConnection* held = nullptr);
// The same for a known address (tests use a socket of their own).
DisplayAnswer probeXDisplay(const XDisplayAddress& address, int timeoutMilliseconds,
                            HeldXConnection* held = nullptr);

}  // namespace galo
