// The check that an X server answers before SDL connects to it: a server
// that takes the connection and never answers must not hang the program.
#include "host/window/x_display_probe.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace galo {
namespace {

TEST(XDisplayAddressTest, ReadsTheDisplayNamesXlibKnows) {
  struct Case {
    const char* name;
    bool understood;
    bool local;
    const char* where;  // the socket file, or host:port
  };
  const Case cases[] = {
      {":0", true, true, "/tmp/.X11-unix/X0"},
      {":12.1", true, true, "/tmp/.X11-unix/X12"},
      {"unix:3", true, true, "/tmp/.X11-unix/X3"},
      {"unix/:4", true, true, "/tmp/.X11-unix/X4"},
      {"localhost:10.0", true, false, "localhost:6010"},
      {"tcp/server:2", true, false, "server:6002"},
      {"[::1]:0", true, false, "::1:6000"},
      {"server::0", false, false, ""},  // DECnet
      {"/private/tmp/launch/org.xquartz:0", false, false, ""},
      {"", false, false, ""},
      {":", false, false, ""},
      {":x", false, false, ""},
      {":-1", false, false, ""},
      {":99999", false, false, ""},
      {"nocolon", false, false, ""},
  };
  for (const Case& c : cases) {
    XDisplayAddress address;
    const bool understood = xDisplayAddress(c.name, address);
    EXPECT_EQ(understood, c.understood) << c.name;
    if (!understood || !c.understood) continue;
    EXPECT_EQ(address.local, c.local) << c.name;
    const std::string where =
        address.local ? address.socketPath : address.host + ":" + std::to_string(address.port);
    EXPECT_EQ(where, c.where) << c.name;
    if (address.local) {
      EXPECT_EQ(address.abstractName, address.socketPath) << c.name;
    }
  }
}

// A listening socket in a folder of its own, standing in for an X server.
class FakeServer {
 public:
  FakeServer() {
    char pattern[] = "/tmp/galo-x-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    path_ = folder_ + "/X0";
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd_, 4), 0);
  }
  ~FakeServer() {
    finish();
    if (client_ >= 0) ::close(client_);
    ::close(fd_);
    std::filesystem::remove_all(folder_);
  }
  // Reads the client's opening and sends the first byte of a refusal, as
  // a server that wants authorisation does. Keeps the connection for
  // clientClosed() to look at.
  void answer() {
    answerer_ = std::thread([this] {
      const int client = ::accept(fd_, nullptr, nullptr);
      char opening[12];
      std::size_t got = 0;
      while (got < sizeof opening) {
        const ssize_t n = ::read(client, opening + got, sizeof opening - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      opening_.assign(opening, got);
      const char failed = 0;
      EXPECT_EQ(::write(client, &failed, 1), 1);
      client_ = client;
    });
  }
  // Whether the client has closed its end: the connection reads as ended.
  bool clientClosed() const {
    pollfd ready{client_, POLLIN, 0};
    if (::poll(&ready, 1, 0) != 1) return false;
    // A client that leaves with the answer unread resets the connection.
    char byte = 0;
    const ssize_t n = ::recv(client_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno == ECONNRESET);
  }
  void finish() {
    if (answerer_.joinable()) answerer_.join();
  }
  XDisplayAddress address() const {
    XDisplayAddress address;
    address.local = true;
    address.socketPath = path_;
    return address;
  }
  std::string opening_;

 private:
  std::string folder_;
  std::string path_;
  int fd_ = -1;
  int client_ = -1;
  std::thread answerer_;
};

TEST(XDisplayProbeTest, AServerThatTakesTheConnectionButNeverAnswersIsSilent) {
  // The connection is taken by the listening socket's backlog; nothing
  // ever reads or answers it.
  FakeServer server;
  const auto begun = std::chrono::steady_clock::now();
  EXPECT_EQ(probeXDisplay(server.address(), 300), DisplayAnswer::Silent);
  const auto waited = std::chrono::steady_clock::now() - begun;
  EXPECT_GE(waited, std::chrono::milliseconds(290));
  EXPECT_LT(waited, std::chrono::seconds(5));
}

TEST(XDisplayProbeTest, AnyFirstAnswerIsAnAnswer) {
  FakeServer server;
  server.answer();
  EXPECT_EQ(probeXDisplay(server.address(), 20'000), DisplayAnswer::Answered);
  server.finish();
  // What it read: the opening of an X connection, little-endian, protocol
  // 11.0, no authorisation.
  EXPECT_EQ(server.opening_, std::string("l\0\x0b\0\0\0\0\0\0\0\0\0", 12));
}

TEST(XDisplayProbeTest, TheCheckLeavesTheServerAtOnceUnlessItsConnectionIsHeld) {
  {
    FakeServer server;
    server.answer();
    EXPECT_EQ(probeXDisplay(server.address(), 20'000), DisplayAnswer::Answered);
    server.finish();
    EXPECT_TRUE(server.clientClosed());
  }
  // Held, the server keeps a client until SDL has connected: it must not
  // reset under SDL's new connection.
  FakeServer server;
  server.answer();
  HeldXConnection held;
  EXPECT_EQ(probeXDisplay(server.address(), 20'000, &held), DisplayAnswer::Answered);
  server.finish();
  EXPECT_TRUE(held.held());
  EXPECT_FALSE(server.clientClosed());
  held.close();
  EXPECT_FALSE(held.held());
  EXPECT_TRUE(server.clientClosed());
}

TEST(XDisplayProbeTest, ASilentServerLeavesNothingHeld) {
  FakeServer server;
  HeldXConnection held;
  EXPECT_EQ(probeXDisplay(server.address(), 200, &held), DisplayAnswer::Silent);
  EXPECT_FALSE(held.held());
}

TEST(XDisplayProbeTest, NobodyListeningIsUnreachableAtOnce) {
  XDisplayAddress address;
  address.local = true;
  address.socketPath = "/tmp/galo-no-such-folder/X0";
  address.abstractName = "/tmp/galo-no-such-folder/X0";
  const auto begun = std::chrono::steady_clock::now();
  EXPECT_EQ(probeXDisplay(address, 20'000), DisplayAnswer::Unreachable);
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));
}

}  // namespace
}  // namespace galo
