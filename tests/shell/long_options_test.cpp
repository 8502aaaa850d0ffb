/*
 * Feeds argument lists to parseLongOptions and checks the one struct it returns: an error code,
 * the arguments left over in rest, and the values it read. A table drives the first test and
 * covers errors and leftovers; the two tests after it look at the fields the table has no column
 * for, such as flags, file names and the two options named by a conflict. The parser gets plain
 * vectors and no files are opened, so the paths here need not exist.
 */
#include "shell/long_options.h"

#include <gtest/gtest.h>

namespace galo {
namespace {

using Error = LongOptions::Error;

// One command line and its outcome. In a row that expects an error, rest is not compared, so its
// contents there carry no promise.
struct Case {
  const char* name;
  std::vector<std::string> arguments;
  Error error;
  std::vector<std::string> rest;  // what the command tail is built from
};

// Many rows work in pairs around a boundary. --json followed by --batch lacks its value, yet
// --json=- is accepted, so a lone dash counts as a value. --repeat refuses 0 and 1001; --threshold
// accepts 0 and refuses -1 and 101. --repeat=3 alone is an error, but adding --help turns the same
// line into a success.
const Case kCases[] = {
    {"nothing", {}, Error::None, {}},
    {"dos options untouched", {"/S:2", "/d", "/F:x"}, Error::None, {"/S:2", "/d", "/F:x"}},
    {"long options leave", {"/3", "--batch", "/S:1", "--json=r.json"}, Error::None, {"/3", "/S:1"}},
    {"value as next argument", {"--batch", "--csv", "r.csv", "/E"}, Error::None, {"/E"}},
    {"double dash ends them", {"--batch", "--", "--json=x", "/2"}, Error::None, {"--json=x", "/2"}},
    {"single dash is a dos token", {"-", "-x"}, Error::None, {"-", "-x"}},
    {"unknown", {"/2", "--frobnicate"}, Error::Unknown, {"/2"}},
    {"case matters", {"--BATCH"}, Error::Unknown, {}},
    {"missing value", {"--json"}, Error::MissingValue, {}},
    {"empty value", {"--json="}, Error::MissingValue, {}},
    {"value before a long option is missing", {"--json", "--batch"}, Error::MissingValue, {}},
    {"unwanted value", {"--batch=yes"}, Error::UnwantedValue, {}},
    {"repeat zero", {"--batch", "--repeat=0"}, Error::BadRepeat, {}},
    {"repeat too many", {"--batch", "--repeat=1001"}, Error::BadRepeat, {}},
    {"repeat not a number", {"--batch", "--repeat=3x"}, Error::BadRepeat, {}},
    {"repeat alone", {"--repeat=3"}, Error::RepeatWithoutBatch, {}},
    {"cpu-only alone", {"--cpu-only"}, Error::CpuOnlyWithoutBatch, {}},
    {"compare one file", {"--compare", "a.json"}, Error::CompareNeedsTwo, {}},
    {"chart alone", {"--chart=c.png"}, Error::ChartWithoutCompare, {}},
    {"threshold", {"--compare", "a", "b", "--threshold=5.5"}, Error::None, {}},
    {"threshold zero", {"--compare", "a", "b", "--threshold", "0"}, Error::None, {}},
    {"threshold negative", {"--compare", "a", "b", "--threshold=-1"}, Error::BadThreshold, {}},
    {"threshold over 100", {"--compare", "a", "b", "--threshold=101"}, Error::BadThreshold, {}},
    {"threshold not a number", {"--compare", "a", "b", "--threshold=5%"}, Error::BadThreshold, {}},
    {"threshold infinite", {"--compare", "a", "b", "--threshold=inf"}, Error::BadThreshold, {}},
    {"threshold alone", {"--threshold=5"}, Error::ThresholdWithoutCompare, {}},
    {"label", {"--batch", "--label=quiet box"}, Error::None, {}},
    {"empty label", {"--batch", "--label="}, Error::MissingValue, {}},
    {"help wins over the rest", {"--repeat=3", "--help"}, Error::None, {}},
    {"-h is help, /H stays", {"-h", "/H"}, Error::None, {"/H"}},
    {"-V is version", {"/2", "-V"}, Error::None, {"/2"}},
    {"other short forms are dos tokens", {"-v", "-H", "-hV"}, Error::None, {"-v", "-H", "-hV"}},
    // What each of a pair asks for, the other would leave undone.
    {"batch and history", {"--batch", "--history"}, Error::Conflict, {}},
    {"batch and compare", {"--batch", "--compare", "a", "b"}, Error::Conflict, {}},
    {"history and compare", {"--history", "--compare", "a", "b"}, Error::Conflict, {}},
    {"json and compare", {"--json=x", "--compare", "a", "b"}, Error::Conflict, {}},
    {"csv and history", {"--csv=x", "--history"}, Error::Conflict, {}},
    {"no-history and compare", {"--compare", "a", "b", "--no-history"}, Error::Conflict, {}},
    {"no-history without batch", {"--json=x", "--no-history"}, Error::NoHistoryWithoutBatch, {}},
    {"keep and no-history", {"--batch", "--keep", "--no-history"}, Error::Conflict, {}},
    {"keep and batch", {"--batch", "--keep"}, Error::Conflict, {}},
    {"json and csv one file", {"--batch", "--json=r", "--csv=r"}, Error::SameFile, {}},
    {"json and csv both stdout", {"--batch", "--json=-", "--csv=-"}, Error::SameFile, {}},
    // And what goes together.
    {"batch writes files", {"--batch", "--json=-", "--csv=r.csv", "--no-history"}, Error::None, {}},
    {"the menu keeps its runs", {"--keep", "--json=r.json", "/S:1"}, Error::None, {"/S:1"}},
    {"a chart to stdout", {"--compare", "a", "b", "--chart=-"}, Error::None, {}},
};

TEST(LongOptions, TakesItsOwnArgumentsAndLeavesTheRest) {
  for (const Case& c : kCases) {
    // The rows share the same two expectations, so without the row's name a failure would not tell
    // which command line caused it.
    SCOPED_TRACE(c.name);
    const LongOptions o = parseLongOptions(c.arguments);
    EXPECT_EQ(o.error, c.error) << o.errorArgument;
    // After an error, what the parser had collected so far is not part of what is tested.
    if (c.error == Error::None) {
      EXPECT_EQ(o.rest, c.rest);
    }
  }
}

TEST(LongOptions, ShortFormsAnswerAsTheLongOnesAndConflictsNameBoth) {
  // The table can only show that -h and -V leave rest; that they set the right flag, and not each
  // other's, is checked here.
  EXPECT_TRUE(parseLongOptions({"-h"}).help);
  EXPECT_TRUE(parseLongOptions({"-V"}).version);
  EXPECT_FALSE(parseLongOptions({"-V"}).help);
  // The option that comes first on this command line is expected in errorArgument and the one it
  // clashes with in errorOther.
  const LongOptions o = parseLongOptions({"--json=r.json", "--compare", "a", "b"});
  EXPECT_EQ(o.errorArgument, "--json");
  EXPECT_EQ(o.errorOther, "--compare");
}

TEST(LongOptions, ReadsValuesAndTheCompareList) {
  // Both ways of giving a value are mixed on purpose: --json uses the equals sign, --csv takes the
  // next argument.
  const LongOptions o = parseLongOptions({"--batch", "--repeat=3", "--cpu-only", "--json=r.json",
                                          "--csv", "r.csv", "--no-history", "/S:1"});
  EXPECT_TRUE(o.batch && o.cpuOnly && o.noHistory);
  EXPECT_EQ(o.repeat, 3);
  EXPECT_EQ(o.jsonFile, "r.json");
  EXPECT_EQ(o.csvFile, "r.csv");

  // --compare takes everything up to the next long option, paths with a
  // leading slash too.
  const LongOptions c =
      parseLongOptions({"--compare", "/tmp/a.json", "last", "last~1", "--chart", "c.png"});
  EXPECT_EQ(c.error, Error::None);
  EXPECT_EQ(c.compare, (std::vector<std::string>{"/tmp/a.json", "last", "last~1"}));
  EXPECT_EQ(c.chartFile, "c.png");
  // The path with a leading slash must not turn up a second time among the DOS options.
  EXPECT_TRUE(c.rest.empty());

  const LongOptions t = parseLongOptions({"--compare", "a", "b", "--threshold=0.5", "--label=x y"});
  // 0.5 is exact in binary floating point, so a plain equality is enough; a value such as 0.1
  // would need more care.
  EXPECT_EQ(t.thresholdPercent, 0.5);
  EXPECT_EQ(t.label, "x y");
  // Without --threshold the field holds 2. That differs from an explicit 0, which the table
  // accepts as a value of its own.
  EXPECT_EQ(parseLongOptions({"--compare", "a", "b"}).thresholdPercent, 2);
}

}  // namespace
}  // namespace galo
