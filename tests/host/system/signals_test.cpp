#include "host/system/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/signal_child.h"

namespace galo {
namespace {

TEST(StopSignals, TheFirstAsksTheRunToStopTheSecondEndsAtOnce) {
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    const int status = testkit::childStatus([signalNumber] {
      letSignalsStopTheRun();
      ::raise(signalNumber);
      // Still running, with the request noted for the run to read.
      if (stopRequest().load() != signalNumber) ::_exit(10);
      ::raise(signalNumber);
      ::_exit(11);  // the second one must not come back
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signalNumber) << " exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signalNumber);
  }
}

TEST(StopSignals, OtherEndingSignalsAndIgnoredOnesKeepTheirWays) {
  // SIGQUIT still ends the program at once.
  const int quit = testkit::childStatus([] {
    letSignalsStopTheRun();
    ::raise(SIGQUIT);
    ::_exit(10);
  });
  ASSERT_TRUE(WIFSIGNALED(quit));
  EXPECT_EQ(WTERMSIG(quit), SIGQUIT);
  // A SIGHUP ignored at start (nohup) stays ignored: no stop is asked.
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGHUP, SIG_IGN);
    installSignalHandling();
    letSignalsStopTheRun();
    ::raise(SIGHUP);
    ::_exit(stopRequest().load() == 0 ? 0 : 10);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(StopSignals, EndWithSignalEndsByThatSignal) {
  const int status = testkit::childStatus([] { endWithSignal(SIGTERM); });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

}  // namespace
}  // namespace galo
