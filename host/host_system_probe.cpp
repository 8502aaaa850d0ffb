/*
 * Collects a description of the machine, the build and the run so far. The constructor samples the
 * load average once, while facts() reads the system files and calls anew each time it is called.
 * The callbacks and the presenter's flags are also asked then, so a later call can report more
 * than an earlier one. The presenter is held by plain pointer, not owned, and may be null.
 */
#include "host/host_system_probe.h"

#include <sched.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "host/host_presenter.h"

namespace galo {
namespace {

// The value after "key" and its separator on the first line that starts
// with key, with surrounding blanks and quotes taken off.
std::string valueIn(const char* path, const std::string& key, char separator) {
  // A file that cannot be opened makes the first getline fail, so the result is empty, as for a
  // missing key.
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    const std::size_t at = line.find(separator, key.size());
    if (at == std::string::npos) continue;
    // The key must end where the separator (or blanks before it) begins.
    if (line.find_first_not_of(" \t", key.size()) != at) continue;
    std::string value = line.substr(at + 1);
    const std::size_t first = value.find_first_not_of(" \t\"");
    const std::size_t last = value.find_last_not_of(" \t\"");
    // PRETTY_NAME="Some Linux 1" gives Some Linux 1; a value of only blanks and quotes gives an
    // empty string.
    return first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
  }
  return {};
}

// Clang defines __GNUC__ too, so it has to be tested first.
std::string compilerName() {
#if defined(__clang__)
  return std::string("clang ") + __clang_version__;
#elif defined(__GNUC__)
  return std::string("GCC ") + __VERSION__;
#else
  return "unknown";
#endif
}

}  // namespace

HostSystemProbe::HostSystemProbe(const HostPresenter* presenter,
                                 std::function<std::string()> windowDriver)
    : presenter_(presenter), windowDriver_(std::move(windowDriver)) {
  double load = 0;
  // getloadavg returns the number of samples it got; on failure the field stays at -1.
  if (::getloadavg(&load, 1) == 1) loadAverage_ = load;
}

void HostSystemProbe::setRunConditions(std::vector<std::string> commandLine,
                                       std::function<std::string()> pictureProtocol) {
  commandLine_ = std::move(commandLine);
  pictureProtocol_ = std::move(pictureProtocol);
}

SystemFacts HostSystemProbe::facts() {
  SystemFacts f;
  // Under taskset or a container's cpuset the program may use fewer
  // processors than the machine has online.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    f.allowedProcessors = CPU_COUNT(&allowed);
  f.loadAverage = loadAverage_;
  f.pictureProtocol = pictureProtocol_ ? pictureProtocol_() : "none";
  f.commandLine = commandLine_;
  f.processor = valueIn("/proc/cpuinfo", "model name", ':');
  const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  f.logicalCores = cores > 0 ? cores : 0;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  // Widened before multiplying, so the product is 64-bit even where long is not: 4194304 pages of
  // 4096 bytes are 17179869184 bytes.
  if (pages > 0 && pageSize > 0) f.memoryBytes = static_cast<int64_t>(pages) * pageSize;
  utsname system{};
  if (::uname(&system) == 0) f.kernel = std::string(system.sysname) + " " + system.release;
  f.distribution = valueIn("/etc/os-release", "PRETTY_NAME", '=');
  f.compiler = compilerName();
#ifdef GALO_COMPILER_FLAGS
  f.compilerFlags = GALO_COMPILER_FLAGS;
#endif
#ifdef GALO_BUILD_TYPE
  f.buildType = GALO_BUILD_TYPE;
#endif
  // These flags cover the whole run, so both can be set.
  if (presenter_ != nullptr && presenter_->usedWindow()) {
    f.presenter = presenter_->usedTerminal() ? "terminal and window" : "window";
  } else if (presenter_ != nullptr && presenter_->usedTerminal()) {
    f.presenter = "terminal";
  } else {
    f.presenter = "none";
  }
  // Calling an empty std::function would throw.
  if (windowDriver_) f.windowDriver = windowDriver_();
  return f;
}

std::string HostSystemProbe::utcNow() {
  const time_t now = ::time(nullptr);
  tm utc{};
  gmtime_r(&now, &utc);
  // The text takes 20 characters and its terminator.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace galo
