#pragma once
// The GNU-style options of the newer features (--batch, --json=FILE, ...).
// They are taken out of the arguments before the DOS-style command tail is
// built from the rest, so every "/" option behaves as it always has. A pure
// parser: arguments in, options and the remaining arguments out.
#include <cstdint>
#include <string>
#include <vector>

#include "results/run_comparison.h"

namespace galo {

struct LongOptions {
  bool help = false;
  bool version = false;
  bool batch = false;
  bool cpuOnly = false;
  int32_t repeat = 1;
  bool repeatGiven = false;
  std::string jsonFile;
  std::string csvFile;
  bool noHistory = false;
  // The classic program (the menu) keeps its runs in the history too.
  bool keep = false;
  bool history = false;
  // The result files (or last, last~1, ...) after --compare.
  std::vector<std::string> compare;
  bool compareGiven = false;
  std::string chartFile;
  // --threshold=P: the smallest change in percent that --compare calls
  // faster or slower.
  double thresholdPercent = kDefaultThresholdPercent;
  bool thresholdGiven = false;
  // --label=NAME: a name for this run, kept in its results.
  std::string label;
  // The arguments that are no long option, in their order: the DOS-style
  // options and anything else the command tail has always ignored.
  std::vector<std::string> rest;
  // Empty, or what is wrong: the offending argument (the message itself is
  // the edition's).
  enum class Error : int16_t {
    None,
    Unknown,        // no such option
    MissingValue,   // --json, --csv, --chart or --repeat without a value
    UnwantedValue,  // --batch=x and the like
    BadRepeat,      // --repeat=N with N not a whole number from 1 to 1000
    RepeatWithoutBatch,
    CpuOnlyWithoutBatch,
    NoHistoryWithoutBatch,
    CompareNeedsTwo,
    ChartWithoutCompare,
    Conflict,      // errorArgument and errorOther do not go together
    SameFile,      // --json and --csv name one file
    BadThreshold,  // --threshold=P with P not a number from 0 to 100
    ThresholdWithoutCompare,
  };
  Error error = Error::None;
  std::string errorArgument;
  std::string errorOther;
};

inline constexpr int32_t kLongestRepeat = 1000;

// Reads every argument: "--name" or "--name=value" (and "--name value" for
// the options that take a value) is a long option, and so are "-h"
// (--help) and "-V" (--version), which no "/" option spells; "--" alone
// ends them,
// and every argument after it is left for the command tail. --compare takes
// the arguments after it up to the next long option. The first problem
// found stops the parse and is reported in error, and so are two options
// that do not go together (--batch with --compare, --json with --history,
// ...): one would otherwise be silently left undone.
LongOptions parseLongOptions(const std::vector<std::string>& arguments);

// Whether the options ask for anything besides the classic program (the
// menu, or /T); the shell then leaves the screen alone where it can.
inline bool runsWithoutMenu(const LongOptions& o) {
  return o.help || o.version || o.batch || o.history || o.compareGiven;
}

// Whether the options name files to write after a run.
inline bool writesResults(const LongOptions& o) {
  return !o.jsonFile.empty() || !o.csvFile.empty();
}

}  // namespace galo
