/*
 * The tests drive one report writer through open, print and close in a folder of their own, then
 * compare the bytes in the report and the names left in the folder. The rule behind nearly all of
 * them is that the old report stays whole until close puts the complete new one in its place, and
 * that a failure leaves no temporary file. Cases where a signal could end the process run in a
 * child, and the parent inspects the folder afterwards. The last test ends its reports with
 * addAsNew instead of close, which must not replace a file.
 */
#include "host/system/disk_report_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/system/disk_result_store.h"
#include "host/system/signals.h"
#include "platform/platform_failure.h"
#include "support/file_size_limit.h"
#include "support/signal_child.h"

// A file system that refuses to set permissions (a FAT stick, some network
// shares) answers fchmod with EPERM. The report's writer is linked into
// this test, so this definition stands in for the C library's while
// refuseFchmod is set.
namespace {
bool refuseFchmod = false;
}
extern "C" int fchmod(int fd, mode_t mode) {
  if (refuseFchmod) {
    errno = EPERM;
    return -1;
  }
  // The raw system call reaches the kernel without the C library's function, whose name is taken
  // here; calling fchmod instead would recurse for ever.
  return static_cast<int>(::syscall(SYS_fchmod, fd, mode));
}

namespace galo {
namespace {

namespace fs = std::filesystem;

class DiskReportFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/galo-report-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { fs::remove_all(folder); }

  // A file that cannot be opened reads as no text at all, so comparing with a non-empty text also
  // proves that the file exists.
  std::string read(const std::string& name) const {
    std::ifstream in(folder + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void write(const std::string& name, const std::string& text) const {
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // the next line of a test runs.
    std::ofstream(folder + "/" + name, std::ios::binary) << text;
  }
  // Everything in the folder, hidden temporary files included.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives names in no particular order; sorting by byte value lets the
    // tests compare whole lists and index into them.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder;
};

TEST_F(DiskReportFilesTest, WritesCp437BytesWithCrLfAndReplacesTheOldReport) {
  write("R.TXT", "an older report that is longer than the new one\r\n");
  DiskReportFiles files(folder);
  files.open("R.TXT");
  files.print("\x0F", true);
  // Printing with false adds no line end, so this piece and the next share one line, while the
  // empty print after them gives a bare CR LF.
  files.print("\xB2\xB2\xDB", false);
  files.print(" 100%", true);
  files.print("", true);
  EXPECT_EQ(read("R.TXT"), "an older report that is longer than the new one\r\n")
      << "the old report stays until the new one is complete";
  files.close();
  // The new report is 15 bytes and the old one 49, so any tail of the old text left in the file
  // would show here.
  EXPECT_EQ(read("R.TXT"), "\x0F\r\n\xB2\xB2\xDB 100%\r\n\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"R.TXT"}) << "no temporary file is left";
  const auto permissions = fs::status(folder + "/R.TXT").permissions();
  EXPECT_NE(permissions & fs::perms::owner_read, fs::perms::none);
  EXPECT_NE(permissions & fs::perms::owner_write, fs::perms::none);
}

TEST_F(DiskReportFilesTest, TheNameIsAPlainPathAsTyped) {
  fs::create_directory(folder + "/SUB");
  DiskReportFiles files(folder);
  // Shell syntax in a name means nothing: it is a file name like any other.
  for (const std::string name : {"SUB/$(TOUCH X).TXT", "*.TXT", "~.TXT", "A B;C.TXT"}) {
    files.open(name);
    files.print("x", true);
    files.close();
    EXPECT_EQ(read(name), "x\r\n") << name;
  }
  // The listing does not descend into folders, so the first report appears only as SUB.
  EXPECT_EQ(entries(), (std::vector<std::string>{"*.TXT", "A B;C.TXT", "SUB", "~.TXT"}));

  DiskReportFiles here;  // the current folder: a name with its own folder path works too
  here.open(folder + "/ABS.TXT");
  here.print("y", true);
  here.close();
  EXPECT_EQ(read("ABS.TXT"), "y\r\n");
}

TEST_F(DiskReportFilesTest, AFolderThatCannotBeWrittenFailsWithTheSystemsReason) {
  // A regular file in the place of a folder makes the system answer ENOTDIR, where the absent
  // MISSING gives ENOENT.
  write("FILE", "not a folder");
  DiskReportFiles files(folder);
  // The message carries the name as it was given to open, without the writer's folder, followed by
  // the system's text for the error.
  struct Case {
    std::string name;
    std::string message;
  };
  const Case cases[] = {
      {"MISSING/R.TXT", "cannot create the report file MISSING/R.TXT: No such file or directory"},
      {"FILE/R.TXT", "cannot create the report file FILE/R.TXT: Not a directory"},
  };
  for (const Case& c : cases) {
    try {
      files.open(c.name);
      FAIL() << "no failure for " << c.name;
    } catch (const PlatformFailure& failure) {
      EXPECT_EQ(std::string(failure.what()), c.message);
    }
    // A report whose open failed writes nothing anywhere and closes quietly.
    files.print("lost", true);
    EXPECT_NO_THROW(files.close());
  }
  EXPECT_EQ(entries(), std::vector<std::string>{"FILE"});
}

TEST_F(DiskReportFilesTest, AFullDiskKeepsThePreviousReportAndLeavesNoTemporaryFile) {
  write("R.TXT", "previous\r\n");
  DiskReportFiles files(folder);
  files.open("R.TXT");
  // With its line end this is 4098 bytes, about four times the limit below. The limit starts only
  // after the print, and the failure is expected from close.
  files.print(std::string(4096, 'x'), true);

  // A file-size limit makes the write fail the way a full disk does.
  std::string message;
  {
    // The limit lives only in this block, so the checks and the second report below run after its
    // end.
    const testkit::FileSizeLimit limit(1024);
    ASSERT_TRUE(limit.holds());
    try {
      files.close();
    } catch (const PlatformFailure& failure) {
      message = failure.what();
    }
  }

  EXPECT_EQ(message, "cannot write the report file R.TXT: File too large");
  EXPECT_EQ(read("R.TXT"), "previous\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"R.TXT"});

  // The next report goes through.
  files.open("R.TXT");
  files.print("next", true);
  files.close();
  EXPECT_EQ(read("R.TXT"), "next\r\n");
}

TEST_F(DiskReportFilesTest, ANameThatIsAFolderCannotBeReplaced) {
  fs::create_directory(folder + "/R.TXT");
  DiskReportFiles files(folder);
  // Opening is expected to succeed even though the name is a folder; the clash comes out only when
  // close tries to put the report there.
  files.open("R.TXT");
  files.print("x", true);
  try {
    files.close();
    FAIL() << "a folder was replaced";
  } catch (const PlatformFailure& failure) {
    // Only the start of the message is compared, which leaves the system's own reason open.
    EXPECT_EQ(std::string(failure.what()).rfind("cannot replace the report file R.TXT: ", 0), 0U)
        << failure.what();
  }
  EXPECT_TRUE(fs::is_directory(folder + "/R.TXT"));
  EXPECT_EQ(entries(), std::vector<std::string>{"R.TXT"});
}

TEST_F(DiskReportFilesTest, AnUnfinishedReportLeavesNothingBehind) {
  write("R.TXT", "previous\r\n");
  {
    // Two ways of abandoning a report are covered: R.TXT is dropped by the second open, and S.TXT
    // by the destructor at the end of this block.
    DiskReportFiles files(folder);
    files.open("R.TXT");
    files.print("half", true);
    files.open("S.TXT");  // the first report was never completed
    files.print("other", true);
  }
  EXPECT_EQ(read("R.TXT"), "previous\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"R.TXT"});
}

TEST_F(DiskReportFilesTest, AFileSizeLimitIsAWriteFailureThatLeavesNothingBehind) {
  write("R.TXT", "previous\r\n");
  // A write past the limit raises SIGXFSZ, whose default action ends the process. The child keeps
  // such an end away from the test program, and WIFEXITED below tells it from a normal exit.
  const int status = testkit::childStatus([&] {
    const testkit::FileSizeLimit limit(1024, testkit::LimitSignal::LeftAlone);
    DiskReportFiles files(folder);
    files.open("R.TXT");
    // Each line is 78 bytes plus CR LF, so the report comes to 8000 bytes against a limit of 1024.
    for (int i = 0; i < 100; ++i) files.print(std::string(78, '\xDB'), true);
    // The child exits with 0 for the expected message, 2 for another message and 3 if close did
    // not fail. _exit runs no destructors, so the writer's destructor cannot be what cleaned the
    // folder.
    try {
      files.close();
    } catch (const PlatformFailure& failure) {
      ::_exit(std::string(failure.what()) == "cannot write the report file R.TXT: File too large"
                  ? 0
                  : 2);
    }
    ::_exit(3);
  });
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read("R.TXT"), "previous\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"R.TXT"});
}

TEST_F(DiskReportFilesTest, ASignalDuringTheWriteRemovesTheTemporaryFile) {
  write("R.TXT", "previous\r\n");
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGSEGV}) {
    // The signal ends the child inside the lambda, so the writer's destructor never runs and the
    // clean-up has to happen on the way out through the signal. The parent also checks that the
    // child still died of the very signal raised.
    const int status = testkit::childStatus([&] {
      DiskReportFiles files(folder);
      files.open("R.TXT");
      files.print("half a report", true);
      ::raise(signalNumber);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signalNumber);
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_EQ(read("R.TXT"), "previous\r\n") << strsignal(signalNumber);
    EXPECT_EQ(entries(), std::vector<std::string>{"R.TXT"}) << strsignal(signalNumber);
  }
}

// The history is kept by writers that come and go while the report's own
// writer lives on; none of them may take the report's clean-up with it.
TEST_F(DiskReportFilesTest, ASignalDuringTheReportAfterTheHistoryWasKeptRemovesItsTemporaryFile) {
  // The failure message below prints these as numbers: 0 for before the report, 1 for during it.
  enum class When : int16_t { HistoryBeforeTheReport, HistoryDuringTheReport };
  write("R.TXT", "previous\r\n");
  for (const When when : {When::HistoryBeforeTheReport, When::HistoryDuringTheReport}) {
    const int status = testkit::childStatus([&] {
      DiskReportFiles report(folder);
      DiskResultStore history(folder.c_str(), nullptr);
      const std::string kept = history.historyFolder(true) + "/run.json";
      if (when == When::HistoryBeforeTheReport) history.addFile(kept, "{}");
      report.open("R.TXT");
      report.print("half a report", true);
      if (when == When::HistoryDuringTheReport) history.writeFile(kept, "{}");
      ::raise(SIGTERM);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(read("R.TXT"), "previous\r\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"R.TXT", "galo"}))
        << "left behind, history kept " << static_cast<int>(when);
    // Both rounds expect the same listing, so the history of the first must be gone before the
    // second starts.
    fs::remove_all(fs::path(folder) / "galo");
  }
}

TEST_F(DiskReportFilesTest, TheNextReportRemovesWhatAKilledRunLeftButNotAReportBeingWritten) {
  // A run killed outright (kill -9) during its write: a temporary file with
  // part of a report, nobody holding it.
  write(".R.TXT.a1B2c3", "half a rep");
  // This leftover belongs to a different report, so writing R.TXT must not touch it.
  write(".OTHER.TXT.a1B2c3", "another report's");
  // Another run writing the same report right now.
  DiskReportFiles other(folder);
  other.open("R.TXT");
  other.print("the other run's report", true);

  DiskReportFiles files(folder);
  files.open("R.TXT");
  files.print("this run's report", true);
  files.close();
  EXPECT_EQ(read("R.TXT"), "this run's report\r\n");
  // Sorted, the dot files come first and .OTHER before .R, so index 0 is the other report's
  // leftover, index 1 the file still being written and index 2 R.TXT itself.
  std::vector<std::string> left = entries();
  EXPECT_EQ(left.size(), 3U);
  EXPECT_EQ(left[0], ".OTHER.TXT.a1B2c3");
  EXPECT_EQ(left[1].rfind(".R.TXT.", 0), 0U) << "the other run's file is left alone";
  EXPECT_NE(left[1], ".R.TXT.a1B2c3");

  // Both runs write the same name, and the one that closes last decides what it holds.
  other.close();
  EXPECT_EQ(read("R.TXT"), "the other run's report\r\n");
}

TEST_F(DiskReportFilesTest, AReplacedReportKeepsItsPermissions) {
  // With this mask a new file gets 0666 less 022, which is 0644. The old report's 0640 differs
  // from that, so a replacement that took the default would be noticed. The mask belongs to the
  // whole process and is put back before the first ASSERT that could leave the test early.
  const mode_t mask = ::umask(022);
  write("R.TXT", "previous\r\n");
  ::chmod((folder + "/R.TXT").c_str(), 0640);
  DiskReportFiles files(folder);
  files.open("R.TXT");
  files.print("new", true);
  files.close();
  files.open("NEW.TXT");
  files.print("new", true);
  files.close();
  ::umask(mask);
  struct stat replaced {};
  ASSERT_EQ(::stat((folder + "/R.TXT").c_str(), &replaced), 0);
  EXPECT_EQ(replaced.st_mode & 0777, 0640U);
  struct stat created {};
  ASSERT_EQ(::stat((folder + "/NEW.TXT").c_str(), &created), 0);
  EXPECT_EQ(created.st_mode & 0777, 0644U) << "a new report gets what the umask allows";
}

TEST_F(DiskReportFilesTest, AFileSystemThatRefusesPermissionsStillTakesTheReport) {
  write("R.TXT", "previous\r\n");
  DiskReportFiles files(folder);
  files.open("R.TXT");
  files.print("new", true);
  // The flag acts on the whole process, so it is set around close alone. EXPECT_NO_THROW catches a
  // failure and goes on, so the flag is cleared in either case.
  refuseFchmod = true;
  EXPECT_NO_THROW(files.close());
  refuseFchmod = false;
  EXPECT_EQ(read("R.TXT"), "new\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"R.TXT"});
}

// The history's files: two runs that end in the same second must both be
// kept, so a name another run has just taken is never replaced.
TEST_F(DiskReportFilesTest, ANewFileOnlyNeverReplacesOneThatIsThere) {
  write("RUN.json", "another run's results");
  DiskReportFiles taken(folder, FileKind::Results);
  taken.open("RUN.json");
  taken.print("this run's results", false);
  // A name already taken is an answer of false and not an exception, which lets the caller try
  // another name.
  EXPECT_FALSE(taken.addAsNew());
  EXPECT_EQ(read("RUN.json"), "another run's results");
  EXPECT_EQ(entries(), std::vector<std::string>{"RUN.json"}) << "no temporary file is left";

  DiskReportFiles free(folder, FileKind::Results);
  free.open("RUN-2.json");
  free.print("this run's results", false);
  EXPECT_TRUE(free.addAsNew());
  EXPECT_EQ(read("RUN-2.json"), "this run's results");
  // RUN-2.json sorts first because '-' comes before '.' in byte order.
  EXPECT_EQ(entries(), (std::vector<std::string>{"RUN-2.json", "RUN.json"}));
}

}  // namespace
}  // namespace galo
