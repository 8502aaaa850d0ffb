#pragma once
// A child process with the program's signal handling, for tests of how
// the program ends: it runs body and exits 0 unless body ended it first.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/system/signals.h"

namespace galo::testkit {

// How the child ended: the status waitpid gives. No core file is left by
// a child that a signal ends.
template <typename Body>
int childStatus(Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    installSignalHandling();
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

}  // namespace galo::testkit
