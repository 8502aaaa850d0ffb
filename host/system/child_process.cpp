#include "host/system/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "host/system/signals.h"
#include "platform/clock.h"
#include "platform/platform_failure.h"

extern char** environ;

namespace galo {
namespace {

// How often the wait looks at the clock and the give-up question when
// nothing else wakes it, and at the child when the kernel cannot tell.
constexpr int kGiveUpIntervalMilliseconds = 50;
constexpr int kReapIntervalMilliseconds = 20;
// After the child has ended, what its pipes still hold is read at most
// this many times: a grandchild that keeps them open and talks on must
// not keep the program waiting.
constexpr int kDrainReads = 64;

// Closes the descriptors it holds however the run ends.
struct Pipe {
  int read = -1;
  int write = -1;
  explicit Pipe(const std::string& program) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      throw PlatformFailure(program + ": cannot create a pipe: " + std::strerror(errno));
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

struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Keeps SIGPIPE from ending the program while the child's stdin is written,
// also where the program has not set it aside itself (a test): a child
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

// The process group of the child running now (its own: it is started as
// the leader of a new one), 0 for none. A signal that ends the program
// ends the child and whatever it started, so that no print job comes out
// after the program has gone.
std::atomic<pid_t> runningGroup{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

void endRunningChild() {
  if (const pid_t group = runningGroup.load(); group > 0) ::kill(-group, SIGKILL);
}

// Holds the ending signals back while a child is started and noted, so
// that none can end the program between the two and leave it running.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signalNumber : endingSignals()) sigaddset(&ending, signalNumber);
    pthread_sigmask(SIG_BLOCK, &ending, &previous_);
  }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
  ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

// Notes the child's group for the signals' clean-up while it runs.
struct RunningChild {
  explicit RunningChild(pid_t pid) {
    static const bool hooked = [] {
      addLeavingHook(endRunningChild);
      return true;
    }();
    (void)hooked;
    runningGroup.store(pid);
  }
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;
  ~RunningChild() { runningGroup.store(0); }
};

int64_t steadyMilliseconds() {
  return monotonicNanoseconds() / 1'000'000;
}

void setNonBlocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Reads one chunk into kept, up to limit bytes; the rest is dropped.
// Closes the pipe at its end or on an error.
void readChunk(Pipe& pipe, std::string& kept, std::size_t limit) {
  char chunk[4096];
  const ssize_t n = ::read(pipe.read, chunk, sizeof chunk);
  if (n > 0) {
    const std::size_t room = limit - std::min(limit, kept.size());
    kept.append(chunk, std::min(room, static_cast<std::size_t>(n)));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    pipe.closeRead();
  }
}

pid_t spawn(const ChildRun& run, const Pipe& input, const Pipe& output, const Pipe& errors) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input.read, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors.write, STDERR_FILENO);
  // The child starts with the ordinary signal state, whatever the program
  // blocks or ignores for its own writes.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // A group of its own, so that the child and its helpers can be ended
  // together.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<std::string> words = run.arguments;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  const std::string& program = run.arguments.front();
  if (error == ENOENT) throw PlatformFailure(program + ": command not found");
  if (error != 0) throw PlatformFailure(program + ": cannot start: " + std::strerror(error));
  return pid;
}

}  // namespace

ChildOutcome runChild(const ChildRun& run) {
  const std::string& program = run.arguments.front();
  const int64_t deadline = steadyMilliseconds() + static_cast<int64_t>(run.timeLimitSeconds * 1000);
  Pipe input(program);
  Pipe output(program);
  Pipe errors(program);
  SigpipeBlocked sigpipeBlocked;
  std::optional<EndingSignalsHeld> held(std::in_place);
  const pid_t pid = spawn(run, input, output, errors);
  const RunningChild running(pid);
  held.reset();
  input.closeRead();
  output.closeWrite();
  errors.closeWrite();
  setNonBlocking(input.write);
  setNonBlocking(output.read);
  setNonBlocking(errors.read);
  // The child's end wakes the wait through a pidfd where the kernel has
  // them; elsewhere the wait looks at the child every few milliseconds.
  Descriptor childEnd;
  childEnd.fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));

  // Feed stdin and drain stdout and stderr together, so that a child that
  // talks a lot before it reads can never deadlock against the program.
  // The run is over when the child itself has ended: a grandchild that
  // holds its output open does not count.
  ChildOutcome outcome;
  std::size_t written = 0;
  if (run.input.empty()) input.closeWrite();
  bool ended = false;
  while (!ended) {
    const int64_t left = deadline - steadyMilliseconds();
    if (left <= 0) {
      outcome.timedOut = true;
      break;
    }
    int wait = static_cast<int>(std::min<int64_t>(left, INT32_MAX));
    if (run.giveUp) wait = std::min(wait, kGiveUpIntervalMilliseconds);
    if (childEnd.fd < 0) wait = std::min(wait, kReapIntervalMilliseconds);
    pollfd fds[4] = {{input.write, POLLOUT, 0},
                     {output.read, POLLIN, 0},
                     {errors.read, POLLIN, 0},
                     {childEnd.fd, POLLIN, 0}};
    if (::poll(fds, 4, wait) < 0 && errno != EINTR) {
      throw PlatformFailure(program + ": cannot wait for it: " + std::strerror(errno));
    }
    if (input.write >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t n =
          ::write(input.write, run.input.data() + written, run.input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if ((n < 0 && errno != EINTR && errno != EAGAIN) || written == run.input.size()) {
        input.closeWrite();  // done, or the child stopped reading (EPIPE)
      }
    }
    if (output.read >= 0 && (fds[1].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
      readChunk(output, outcome.output, run.captureLimit);
    }
    if (errors.read >= 0 && (fds[2].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
      readChunk(errors, outcome.errors, run.captureLimit);
    }
    if (childEnd.fd < 0 || fds[3].revents != 0) {
      const pid_t reaped = ::waitpid(pid, &outcome.status, WNOHANG);
      if (reaped == pid) ended = true;
      if (reaped < 0 && errno != EINTR) {
        throw PlatformFailure(program + ": lost track of the job: " + std::strerror(errno));
      }
    }
    if (!ended && run.giveUp && run.giveUp()) {
      outcome.gaveUp = true;
      break;
    }
  }

  if (ended) {
    // What the child said just before it ended may still wait in a pipe.
    for (int i = 0; i < kDrainReads && (output.read >= 0 || errors.read >= 0); ++i) {
      const std::size_t before = outcome.output.size() + outcome.errors.size();
      if (output.read >= 0) readChunk(output, outcome.output, run.captureLimit);
      if (errors.read >= 0) readChunk(errors, outcome.errors, run.captureLimit);
      pollfd any[2] = {{output.read, POLLIN, 0}, {errors.read, POLLIN, 0}};
      if (outcome.output.size() + outcome.errors.size() == before && ::poll(any, 2, 0) <= 0) break;
    }
    return outcome;
  }
  // The child's helpers go with it: a job given up must not print later.
  ::kill(-pid, SIGKILL);
  while (::waitpid(pid, &outcome.status, 0) < 0 && errno == EINTR) {
  }
  return outcome;
}

}  // namespace galo
