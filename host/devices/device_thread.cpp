#include "host/devices/device_thread.h"

#include <pthread.h>
#include <signal.h>

namespace galo {

std::thread startDeviceThread(std::function<void()> body) {
  sigset_t blocked;
  sigfillset(&blocked);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&blocked, fault);
  sigset_t before;
  // The new thread inherits the mask it is created with, so it never runs
  // a moment with signals open.
  pthread_sigmask(SIG_SETMASK, &blocked, &before);
  std::thread thread(std::move(body));
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread;
}

}  // namespace galo
