#include "host/system/lp_printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/system/signals.h"
#include "platform/platform_failure.h"

namespace galo {
namespace {

namespace fs = std::filesystem;

// Puts a stand-in for CUPS' lp first on PATH for the length of a test.
class LpPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/galo-lp-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
    const char* path = std::getenv("PATH");
    savedPath = path != nullptr ? path : "";
  }
  void TearDown() override {
    ::setenv("PATH", savedPath.c_str(), 1);
    fs::remove_all(folder);
  }

  // Installs an lp script; with systemTools the usual folders stay on PATH
  // after the stand-in's own.
  void installLp(const std::string& body, bool systemTools = true) {
    const std::string bin = folder + "/bin";
    fs::create_directories(bin);
    const std::string script = bin + "/lp";
    std::ofstream(script) << "#!/bin/sh\n" << body;
    ::chmod(script.c_str(), 0755);
    const std::string path = systemTools ? bin + ":/usr/bin:/bin" : bin;
    ::setenv("PATH", path.c_str(), 1);
  }
  std::string read(const std::string& name) const {
    std::ifstream in(folder + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string submitFailure(LpPrinter& printer) {
    try {
      printer.submitJob();
    } catch (const PlatformFailure& failure) {
      return failure.what();
    }
    return "no failure";
  }

  std::string folder;
  std::string savedPath;
};

TEST_F(LpPrinterTest, HandsOneJobToLpAsUtf8TypedAsTextAndTitled) {
  installLp("for a in \"$@\"; do echo \"[$a]\"; done >> '" + folder + "/args'\ncat >> '" + folder +
            "/jobs'\necho '--' >> '" + folder + "/jobs'\necho 'request id is stand-in-1'\n");
  LpPrinter printer;
  printer.print("\x0F", true);
  printer.print(" GALO v1.3.0 - Result report ", true);
  printer.print("\xC4\xC4", true);
  printer.print("\xB2\xDB", false);
  printer.print(" 100%", true);
  EXPECT_TRUE(printer.hasPendingJob());
  EXPECT_EQ(read("jobs"), "") << "nothing is printed before the report is complete";
  printer.submitJob();
  EXPECT_FALSE(printer.hasPendingJob());
  // The condensed-print code stays a control code; the shades, blocks and
  // rules become their Unicode characters.
  EXPECT_EQ(read("jobs"),
            "\x0F\n GALO v1.3.0 - Result report \n\u2500\u2500\n\u2593\u2588 100%\n--\n");
  // Typed, so that every queue renders it as text (a PDF queue prints an
  // untyped job from stdin as a blank page), and titled with the first
  // line that holds text; one word per argument, no shell in between.
  const std::string arguments =
      "[-o]\n[document-format=text/plain]\n[-t]\n[GALO v1.3.0 - Result report]\n";
  EXPECT_EQ(read("args"), arguments);

  printer.submitJob();  // nothing collected: no job
  EXPECT_EQ(read("args"), arguments);
}

TEST_F(LpPrinterTest, LpsOwnMessageWhenItFails) {
  installLp(
      "cat > /dev/null\necho 'lp: No default destination.' >&2\necho 'second line' >&2\n"
      "exit 1\n");
  LpPrinter printer;
  printer.print("report", true);
  EXPECT_EQ(submitFailure(printer), "lp: No default destination.");
  EXPECT_FALSE(printer.hasPendingJob()) << "a failed job is dropped; the user prints again";
}

TEST_F(LpPrinterTest, ALpThatDiesBeforeReadingDoesNotEndTheProgram) {
  installLp("echo 'lp: Unable to connect to server' >&2\nexit 2\n");
  LpPrinter printer;
  // Far more than a pipe holds, so the write meets a closed pipe.
  for (int i = 0; i < 20000; ++i) printer.print(std::string(80, '\xDB'), true);
  EXPECT_EQ(submitFailure(printer), "lp: Unable to connect to server");
  // Still alive, and the next job goes through a working lp.
  installLp("cat > '" + folder + "/jobs'\n");
  printer.print("again", true);
  EXPECT_NO_THROW(printer.submitJob());
  EXPECT_EQ(read("jobs"), "again\n");
}

TEST_F(LpPrinterTest, ALpThatNeverEndsIsStoppedAndSaysSo) {
  // One that reads its job and then hangs, and one that never reads at all.
  for (const char* body : {"cat > /dev/null\nexec sleep 600\n", "exec sleep 600\n"}) {
    installLp(body);
    LpPrinter printer(0.3);
    for (int i = 0; i < 2000; ++i) printer.print(std::string(80, 'x'), true);
    EXPECT_EQ(submitFailure(printer), "lp: no answer from the print system; the job was cancelled");
  }
}

TEST_F(LpPrinterTest, WhatLpSaysIsBoundedHoweverMuchItTalks) {
  // One that floods stderr without end and one that floods stdout: the
  // program keeps a few kilobytes, stays small and stops lp at its time.
  for (const char* body :
       {"cat > /dev/null\nexec yes GARBAGE >&2\n", "cat > /dev/null\nexec yes GARBAGE\n"}) {
    installLp(body);
    LpPrinter printer(1.0);
    printer.print("report", true);
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    EXPECT_EQ(submitFailure(printer), "lp: no answer from the print system; the job was cancelled")
        << body;
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    // A second of `yes` is some hundreds of megabytes; kept, it would show.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024) << "kilobytes grown, " << body;
  }
  // And its message is still its first line when it fails after talking.
  installLp(
      "cat > /dev/null\necho 'lp: Error - too much' >&2\nyes GARBAGE | head -c 10000000 >&2\n"
      "exit 1\n");
  LpPrinter printer;
  printer.print("report", true);
  EXPECT_EQ(submitFailure(printer), "lp: Error - too much");
}

TEST_F(LpPrinterTest, ALpThatEndsWellIsASuccessEvenIfItsHelperHoldsItsOutput) {
  // lp hands the job to a helper that stays (holding lp's stdout and
  // stderr open) and ends with status 0: the job was accepted.
  installLp("cat > '" + folder +
            "/jobs'\necho 'request id is stand-in-2'\nsleep 600 &\necho $! > '" + folder +
            "/helper'\nexit 0\n");
  LpPrinter printer(20);
  printer.print("report", true);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(submitFailure(printer), "no failure");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10))
      << "the program waited for lp's helper rather than for lp";
  EXPECT_EQ(read("jobs"), "report\n");
  const pid_t helper = static_cast<pid_t>(std::stol(read("helper")));
  if (helper > 0) ::kill(helper, SIGKILL);
}

TEST_F(LpPrinterTest, AWaitForAHungLpEndsAsSoonAsTheProgramGivesUp) {
  // A lp that hangs before and after reading its job, with a limit far
  // longer than the test: the give-up question alone ends the wait, and
  // lp is stopped, not left behind.
  for (const char* body : {"echo $$ > \"$LP_PID\"\nexec sleep 600\n",
                           "echo $$ > \"$LP_PID\"\ncat > /dev/null\nexec sleep 600\n"}) {
    installLp(body);
    const std::string pidFile = folder + "/lp.pid";
    std::filesystem::remove(pidFile);
    ::setenv("LP_PID", pidFile.c_str(), 1);
    LpPrinter printer(600);
    int asked = 0;
    printer.setGiveUp(
        [&] { return ++asked > 5 && fs::exists(pidFile) && fs::file_size(pidFile) > 0; });
    printer.print("report", true);
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_EQ(submitFailure(printer), "lp: stopped; the job was cancelled");
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(10));
    const int pid = std::stoi(read("lp.pid"));
    EXPECT_NE(::kill(pid, 0), 0) << "lp still runs";
    ::unsetenv("LP_PID");
  }
}

// Whether process pid (a child of this process) ends within the time; it
// is reaped if it does.
bool endsWithin(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return true;
    ::usleep(10'000);
  }
  return false;
}

TEST_F(LpPrinterTest, AnEndingSignalWhileLpHangsEndsLpAndItsHelpersFirst) {
  // A lp that starts a helper and then hangs. The test takes in what the
  // ending program leaves behind (a subreaper), so that it can see
  // whether lp and its helper were ended or left running as orphans.
  installLp("sleep 600 &\necho $$ $! > '" + folder + "/lp.pids'\nexec sleep 600\n");
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const pid_t program = ::fork();
  if (program == 0) {
    installSignalHandling();
    LpPrinter printer(600);
    printer.print("report", true);
    try {
      printer.submitJob();
    } catch (const PlatformFailure&) {
    }
    ::_exit(3);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!(fs::exists(folder + "/lp.pids") && read("lp.pids").find('\n') != std::string::npos)) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "lp never started";
    ::usleep(10'000);
  }
  std::istringstream pids(read("lp.pids"));
  pid_t lp = 0;
  pid_t helper = 0;
  pids >> lp >> helper;
  ::kill(program, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(program, &status, 0), program);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(endsWithin(lp, std::chrono::seconds(10))) << "lp was left running";
  EXPECT_TRUE(endsWithin(helper, std::chrono::seconds(10))) << "lp's helper was left running";
  ::kill(lp, SIGKILL);
  ::kill(helper, SIGKILL);
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST_F(LpPrinterTest, AGiveUpQuestionThatSaysNoChangesNothing) {
  installLp("cat > '" + folder + "/jobs'\n");
  LpPrinter printer;
  int asked = 0;
  printer.setGiveUp([&] {
    ++asked;
    return false;
  });
  printer.print("report", true);
  EXPECT_EQ(submitFailure(printer), "no failure");
  EXPECT_EQ(read("jobs"), "report\n");
  EXPECT_GE(asked, 1);
}

TEST_F(LpPrinterTest, MissingLpOrSilentFailuresStillSayWhatHappened) {
  ::setenv("PATH", (folder + "/nowhere").c_str(), 1);
  LpPrinter printer;
  printer.print("report", true);
  EXPECT_EQ(submitFailure(printer), "lp: command not found");

  installLp("exit 3\n");
  printer.print("report", true);
  EXPECT_EQ(submitFailure(printer), "lp: failed with status 3");

  installLp("kill -9 $$\n");
  printer.print("report", true);
  EXPECT_EQ(submitFailure(printer), "lp: ended by signal 9");
}

}  // namespace
}  // namespace galo
