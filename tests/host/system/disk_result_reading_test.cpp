#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "host/system/disk_result_store.h"
#include "platform/platform_failure.h"

namespace galo {
namespace {

namespace fs = std::filesystem;

class DiskResultReading : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/galo-read-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { fs::remove_all(folder); }

  // What reading path says: its bytes, or the failure's message.
  static std::string readOrFailure(const std::string& path) {
    DiskResultStore store(nullptr, nullptr);
    try {
      return "read: " + store.readFile(path);
    } catch (const PlatformFailure& failure) {
      return failure.what();
    }
  }

  std::string folder;
};

TEST_F(DiskResultReading, ReadsRegularFilesAndRefusesFoldersAndHugeFiles) {
  std::ofstream(folder + "/r.json") << "{\"a\": 1}";
  fs::create_symlink(folder + "/r.json", folder + "/link.json");
  fs::create_directory(folder + "/dir.json");
  // A sparse file just over the limit costs no disk.
  const int fd = ::open((folder + "/huge.json").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 16 * 1024 * 1024 + 1), 0);
  ::close(fd);
  std::ofstream(folder + "/limit.json") << std::string(16 * 1024 * 1024, ' ');

  struct Case {
    const char* name;
    const char* says;
  };
  const Case cases[] = {
      {"r.json", "read: {\"a\": 1}"},
      {"link.json", "read: {\"a\": 1}"},
      {"dir.json", "dir.json: not a regular file"},
      {"huge.json", "huge.json: larger than 16 MiB, not a results file"},
      {"missing.json", "cannot read "},
  };
  for (const Case& c : cases) {
    const std::string said = readOrFailure(folder + "/" + c.name);
    EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
    EXPECT_EQ(said.find(folder + "/" + c.name) == std::string::npos,
              std::string(c.says).rfind("read: ", 0) == 0)
        << "a refusal names the file: " << said;
  }
  EXPECT_EQ(readOrFailure(folder + "/limit.json").size(), 6 + 16u * 1024 * 1024);
}

// Runs check in a child with a mount namespace of its own and a tmpfs on
// folder, where it may make a FIFO or a device file without touching the
// real /dev; the child's status is check's answer (0 for passed). Skips
// where namespaces are not allowed (not root).
void inPrivateTmpfs(const std::string& folder, const std::function<int()>& check) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0) ::_exit(77);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(77);
    if (::mount("galo-test", folder.c_str(), "tmpfs", 0, "size=64k") != 0) ::_exit(77);
    ::_exit(check());
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the check was killed by signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(DiskResultReading, AFifoOrADeviceIsRefusedAtOnceWithoutReading) {
  inPrivateTmpfs(folder, [&] {
    const std::string fifo = folder + "/fifo.json";
    const std::string device = folder + "/null.json";
    if (::mkfifo(fifo.c_str(), 0644) != 0) return 10;
    if (::mknod(device.c_str(), S_IFCHR | 0644, makedev(1, 3)) != 0) return 11;
    // A FIFO nobody writes to would block a plain open for ever; the test's
    // own timeout would then be the only end.
    ::alarm(20);
    const auto start = std::chrono::steady_clock::now();
    if (readOrFailure(fifo) != fifo + ": not a regular file") return 12;
    if (readOrFailure(device) != device + ": not a regular file") return 13;
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) return 14;
    return 0;
  });
}

}  // namespace
}  // namespace galo
