#include "host/lp_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/platform_failure.h"

extern char** environ;

namespace galo {
namespace {

// The report as the print system takes it: UTF-8, so that every printer
// CUPS knows shows the bars and rules. Control codes (the line feeds and the
// condensed-print code that opens every report) go through as they are
// rather than as the pictures the screen shows for them.
std::string printerText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 2);
  for (const char c : cp437) {
    const auto code = static_cast<uint8_t>(c);
    if (code < 32 || code == 127) {
      out.push_back(c);
    } else {
      appendUtf8(out, cp437ToUnicode(code));
    }
  }
  return out;
}

// Closes the descriptors it holds however the job ends.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      throw PlatformFailure(std::string("lp: cannot create a pipe: ") + std::strerror(errno));
    }
    read = fds[0];
    write = fds[1];
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  void closeRead() {
    if (read >= 0) ::close(read);
    read = -1;
  }
  void closeWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
};

// Keeps SIGPIPE from ending the program while lp's stdin is written: a lp
// that ends early turns the write into an EPIPE error instead. A SIGPIPE
// raised meanwhile is taken off the pending set before the mask returns.
class SigpipeBlocked {
 public:
  SigpipeBlocked() {
    sigemptyset(&pipeSet_);
    sigaddset(&pipeSet_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet_, &previous_);
  }
  SigpipeBlocked(const SigpipeBlocked&) = delete;
  SigpipeBlocked& operator=(const SigpipeBlocked&) = delete;
  ~SigpipeBlocked() {
    const timespec noWait{0, 0};
    while (sigtimedwait(&pipeSet_, nullptr, &noWait) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  sigset_t pipeSet_;
  sigset_t previous_;
};

std::string firstLine(const std::string& text) {
  const std::size_t start = text.find_first_not_of("\r\n");
  if (start == std::string::npos) return {};
  const std::size_t end = text.find_first_of("\r\n", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

struct LpOutcome {
  int status = 0;
  std::string errors;  // what lp wrote on stderr
  bool timedOut = false;
  bool givenUp = false;  // the program asked to stop waiting
};

// How often a wait for lp asks whether to give up.
constexpr int64_t kGiveUpAskedMilliseconds = 50;

int64_t steadyMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000 + now.tv_nsec / 1'000'000;
}

// Starts lp without a shell, hands it the text on stdin and collects its
// output until it ends.
LpOutcome runLp(const std::string& text, double timeLimitSeconds,
                const std::function<bool()>& giveUp) {
  const int64_t deadline = steadyMilliseconds() + static_cast<int64_t>(timeLimitSeconds * 1000);
  Pipe input;
  Pipe output;
  Pipe errors;
  SigpipeBlocked sigpipeBlocked;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input.read, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors.write, STDERR_FILENO);
  // lp starts with the ordinary signal state, whatever the program blocks.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &pipeOnly);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  char program[] = "lp";
  char* const arguments[] = {program, nullptr};
  pid_t pid = 0;
  const int spawnError = posix_spawnp(&pid, "lp", &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawnError == ENOENT) throw PlatformFailure("lp: command not found");
  if (spawnError != 0) {
    throw PlatformFailure(std::string("lp: cannot start: ") + std::strerror(spawnError));
  }
  input.closeRead();
  output.closeWrite();
  errors.closeWrite();
  ::fcntl(input.write, F_SETFL, ::fcntl(input.write, F_GETFL) | O_NONBLOCK);

  // Feed stdin and drain stdout and stderr together, so that a lp that
  // talks a lot before it reads can never deadlock against us.
  LpOutcome outcome;
  std::size_t written = 0;
  if (text.empty()) input.closeWrite();
  while (input.write >= 0 || output.read >= 0 || errors.read >= 0) {
    pollfd fds[3] = {{input.write, POLLOUT, 0}, {output.read, POLLIN, 0}, {errors.read, POLLIN, 0}};
    const int64_t left = deadline - steadyMilliseconds();
    if (left <= 0) {
      outcome.timedOut = true;
      break;
    }
    if (giveUp && giveUp()) {
      outcome.givenUp = true;
      break;
    }
    if (::poll(fds, 3, static_cast<int>(std::min<int64_t>(left, kGiveUpAskedMilliseconds))) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (input.write >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t n = ::write(input.write, text.data() + written, text.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if ((n < 0 && errno != EINTR && errno != EAGAIN) || written == text.size()) {
        input.closeWrite();  // done, or lp stopped reading (EPIPE)
      }
    }
    char chunk[4096];
    if (output.read >= 0 && (fds[1].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
      const ssize_t n = ::read(output.read, chunk, sizeof chunk);
      if (n <= 0 && !(n < 0 && errno == EINTR)) output.closeRead();
    }
    if (errors.read >= 0 && (fds[2].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
      const ssize_t n = ::read(errors.read, chunk, sizeof chunk);
      if (n > 0) {
        outcome.errors.append(chunk, static_cast<std::size_t>(n));
      } else if (!(n < 0 && errno == EINTR)) {
        errors.closeRead();
      }
    }
  }

  // A lp that closed its output may still take its time to end.
  for (;;) {
    const pid_t ended = ::waitpid(pid, &outcome.status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) {
      throw PlatformFailure(std::string("lp: lost track of the job: ") + std::strerror(errno));
    }
    if (!outcome.givenUp && giveUp && giveUp()) outcome.givenUp = true;
    if (outcome.timedOut || outcome.givenUp || steadyMilliseconds() >= deadline) {
      if (!outcome.givenUp) outcome.timedOut = true;
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &outcome.status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    const timespec pause{0, 10'000'000};
    nanosleep(&pause, nullptr);
  }
  return outcome;
}

}  // namespace

void LpPrinter::print(std::string_view text, bool lineBreak) {
  pending_.append(text);
  if (lineBreak) pending_.push_back('\n');
}

void LpPrinter::submitJob() {
  if (pending_.empty()) return;
  const std::string text = printerText(pending_);
  pending_.clear();  // a job that fails is dropped; the user prints again
  const LpOutcome outcome = runLp(text, timeLimitSeconds_, giveUp_);
  if (outcome.givenUp) throw PlatformFailure("lp: stopped; the job was cancelled");
  if (outcome.timedOut) {
    throw PlatformFailure("lp: no answer from the print system; the job was cancelled");
  }
  if (WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0) return;
  std::string message = firstLine(outcome.errors);
  if (message.empty()) {
    if (WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 127) {
      message = "lp: command not found";
    } else if (WIFEXITED(outcome.status)) {
      message = "lp: failed with status " + std::to_string(WEXITSTATUS(outcome.status));
    } else if (WIFSIGNALED(outcome.status)) {
      message = "lp: ended by signal " + std::to_string(WTERMSIG(outcome.status));
    } else {
      message = "lp: failed";
    }
  }
  throw PlatformFailure(message);
}

}  // namespace galo
