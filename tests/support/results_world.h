/*
 * Everything a run writes lands in public members, so a test sets up failures beforehand and
 * inspects the outcome afterwards. Stored files share one map: what writeFile or addFile puts
 * there, readFile and listFolder find later in the same test. The early check and the write itself
 * fail independently, through unwritable and failing, so a path can pass checkOutput and still
 * throw when written.
 */
#pragma once
// Stand-ins for the streams, the results files and the facts of the real
// machine, for tests of the command-line features.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/display/display.h"
#include "platform/platform_failure.h"
#include "platform/result_store.h"
#include "platform/system_facts.h"

namespace galo::testkit {

class MemoryConsole final : public Console {
 public:
  void writeOutput(std::string_view text) override { output.append(text); }
  void writeError(std::string_view text) override { error.append(text); }
  void showProgress(std::string_view line) override { progress.emplace_back(line); }
  std::string output;
  std::string error;
  std::vector<std::string> progress;
};

// Files in memory; paths listed in failing cannot be written, and the
// history folder cannot be made while historyFails is set.
class MemoryResultStore final : public ResultStore {
 public:
  OutputKind checkOutput(std::string_view path) override {
    if (unwritable.count(std::string(path)) != 0) {
      throw PlatformFailure("Permission denied");
    }
    // A path named "-" or listed in streams is InPlace; any other is Replaced, whether or not
    // files already holds it.
    return path == "-" || streams.count(std::string(path)) != 0 ? OutputKind::InPlace
                                                                : OutputKind::Replaced;
  }
  // A failing path throws before anything changes, so its earlier bytes and its count in writes
  // stay as they were.
  void writeFile(std::string_view path, std::string_view bytes) override {
    if (failing.count(std::string(path)) != 0) {
      throw PlatformFailure("cannot create the results file " + std::string(path) +
                            ": Permission denied");
    }
    files[std::string(path)] = std::string(bytes);
    ++writes[std::string(path)];
    // Runs after the bytes and the count are stored, so the callback sees the new file and can
    // alter the store before the next write.
    if (afterWrite) afterWrite(std::string(path));
  }
  // An existing path keeps its bytes and gives false. A new one goes through writeFile, so it is
  // counted, fires afterWrite and may throw.
  bool addFile(std::string_view path, std::string_view bytes) override {
    if (files.count(std::string(path)) != 0) return false;
    writeFile(path, bytes);
    return true;
  }
  std::string readFile(std::string_view path) override {
    const auto it = files.find(std::string(path));
    if (it == files.end()) {
      throw PlatformFailure("cannot read " + std::string(path) + ": No such file or directory");
    }
    return it->second;
  }
  // Keeps a marker and the screen mode instead of an encoded image; failing, writes and afterWrite
  // play no part here.
  void writePicture(const Display& display, std::string_view path) override {
    pictureMode = display.mode();
    files[std::string(path)] = "PNG";
  }
  std::string historyFolder(bool) override {
    if (historyFails) throw PlatformFailure("cannot create /home/x/.local: Read-only file system");
    return "/history";
  }
  std::vector<std::string> listFolder(std::string_view folder) override {
    std::vector<std::string> names;
    // The slash keeps sibling folders apart: for "/history", "/history/a" gives "a" but
    // "/history2/a" is skipped. Names come out in the map's sorted order.
    const std::string prefix = std::string(folder) + "/";
    for (const auto& [path, bytes] : files) {
      if (path.rfind(prefix, 0) == 0) names.push_back(path.substr(prefix.size()));
    }
    return names;
  }
  std::map<std::string, std::string> files;
  std::map<std::string, int> writes;  // how often each path was written
  std::function<void(const std::string&)> afterWrite;
  std::set<std::string> failing;
  // Paths the early check refuses, and paths that name a stream (a FIFO).
  std::set<std::string> unwritable;
  std::set<std::string> streams;
  bool historyFails = false;
  ScreenMode pictureMode = ScreenMode::TextMode;
};

class FixedProbe final : public SystemProbe {
 public:
  SystemFacts facts() override {
    SystemFacts f;
    f.processor = "Test CPU 3000";
    f.logicalCores = 2;
    f.presenter = "none";
    return f;
  }
  std::string utcNow() override { return "2024-05-01T12:00:00Z"; }
};

}  // namespace galo::testkit
