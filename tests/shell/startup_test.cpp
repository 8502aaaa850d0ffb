/*
 * Runs the whole program from its arguments, with scripted keys and a store that can be told which
 * paths to refuse, and then checks the exit status, the note, the console output and the files
 * left behind. ProgramRun does all of this in its constructor: it attaches the probe and the keys,
 * marks the unwritable paths, calls runProgram and catches ProgramExit. The tests cover normal
 * runs from the menu, command lines that must be refused before any measuring, and the short forms
 * of help and version.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include "platform/platform_failure.h"
#include "platform/scan_code.h"
#include "support/scripted_key_source.h"
#include "support/shell_world.h"

namespace galo {
namespace {

// The facts of a fixed machine, and a note of whether the run was dated
// after the CPU test had run: a kept run is dated by its start.
class DatingProbe final : public SystemProbe {
 public:
  explicit DatingProbe(const BenchmarkState& state) : state_(state) {}
  SystemFacts facts() override { return fixed_.facts(); }
  std::string utcNow() override {
    // Looks at the machine's state at the moment a date is asked for. Once set, the flag stays
    // set, so a single late request is enough to fail the test.
    if (state_.Measured[20].elements > 0) datedAfterMeasuring = true;
    return fixed_.utcNow();
  }
  bool datedAfterMeasuring = false;

 private:
  const BenchmarkState& state_;
  testkit::FixedProbe fixed_;
};

// The whole program from its arguments, with keys typed as a person would.
struct ProgramRun : testkit::ShellWorld {
  // The base class has built the machine before the members are initialised, which is why the
  // probe can take a reference to its state.
  ProgramRun(std::vector<std::string> arguments, std::vector<std::string> keys,
             std::vector<std::string> unwritable = {})
      : ShellWorld({.arguments = std::move(arguments)}) {
    // Probe, keys and unwritable paths must all be in place before runProgram, which does not come
    // back until the program has ended.
    m.pc.setSystemProbe(&probe);
    for (std::string& key : keys) script.add(std::move(key));
    m.pc.keyboard.addSource(script);
    store.unwritable.insert(unwritable.begin(), unwritable.end());
    try {
      runProgram(m.session);
    } catch (const ProgramExit& exit) {
      status = exit.status;
      note = exit.note;
    }
  }
  ScriptedKeySource script;
  DatingProbe probe{m.state};
  int status = -1;
  std::string note;
};

const std::string kEsc = "\x1b";
const std::string kEnter = "\r";
const std::string kDown = extendedKey(ScanCode::Down);
// The menu's CPU test, its chart left, the menu left.
const std::vector<std::string> kCpuTestFromTheMenu = {kDown, kEnter, kEsc, kEsc};

TEST(Startup, TheClassicProgramKeepsNothingButWhatItIsAskedToKeep) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> files;  // everything left in the store
  };
  const std::string history = "/history/2024-05-01T12-00-00Z-en.json";
  // The paths are compared as a list, order included, so the history file has to stand before
  // r.csv.
  const Case cases[] = {
      {"no long option", {"/S:1"}, {}},
      {"a results file", {"/S:1", "--json=r.json"}, {"r.json"}},
      {"the history too", {"--keep", "/S:1"}, {history}},
      {"both", {"--keep", "--csv=r.csv", "/S:1"}, {history, "r.csv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run(c.arguments, kCpuTestFromTheMenu);
    EXPECT_EQ(run.status, 0) << run.note;
    std::vector<std::string> left;
    for (const auto& [path, bytes] : run.store.files) {
      left.push_back(path);
    }
    EXPECT_EQ(left, c.files);
    // Guards the row that expects no files: a run that never reached the test would leave none
    // either.
    EXPECT_GT(run.m.state.Measured[20].elements, 0) << "the CPU test ran";
    EXPECT_FALSE(run.probe.datedAfterMeasuring) << "a kept run is dated by its start";
  }
}

TEST(Startup, RefusesWhatCannotBeDoneBeforeAnythingIsMeasured) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> unwritable;
    const char* says;
  };
  const Case cases[] = {
      {"verdict with a results file",
       {"/T", "--json=t.json"},
       {},
       "/T prints a verdict and keeps no results: use --batch --cpu-only with --json"},
      {"verdict kept", {"--keep", "/t"}, {}, "with --keep"},
      {"an unwritable results file",
       {"--batch", "--cpu-only", "--csv=ro/r.csv"},
       {"ro/r.csv"},
       "cannot write ro/r.csv (given to --csv): Permission denied"},
      {"an unwritable file from the menu", {"--json=ro/r.json"}, {"ro/r.json"}, "given to --json"},
      {"an unwritable chart", {"--compare", "a", "b", "--chart=c.png"}, {"c.png"}, "--chart"},
      {"two runs at once", {"--batch", "--history"}, {}, "--batch cannot be used with --history"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Should a refused command line reach the menu after all, this Esc ends it with status 0
    // instead of leaving it without keys, and the check for 2 then fails.
    ProgramRun run(c.arguments, {kEsc}, c.unwritable);
    EXPECT_EQ(run.status, 2);
    // says is only a fragment, found anywhere in the note.
    EXPECT_NE(run.note.find(c.says), std::string::npos) << run.note;
    EXPECT_EQ(run.m.state.Measured[20].elements, 0) << "nothing may run";
    EXPECT_TRUE(run.store.files.empty());
  }
}

TEST(Startup, ShortHelpAndVersionAreTheLongOnes) {
  ProgramRun help({"-h"}, {});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the very start, so this asks whether the output begins
  // with the usage line.
  EXPECT_EQ(help.console.output.rfind("Usage: galo_en", 0), 0u) << help.console.output;
  // /T asks for a verdict, but -V is answered first; the exact comparison below shows that nothing
  // else was printed.
  ProgramRun version({"-V", "/T"}, {});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.console.output, "GALO v1.3.0 (English edition)\n");
}

}  // namespace
}  // namespace galo
