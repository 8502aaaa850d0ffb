/*
 * Drives --compare and --history from stored result files to the exit status, the note and the two
 * console streams. The files are made by turning a ready run into JSON, often with one detail
 * changed, and are put in the in-memory store or, for the test of skipped files, in a temporary
 * folder on disk. A bad file named to --compare ends the program with status 2, whereas --history
 * skips it with a warning and goes on. Names under /history/ are what "last" and "last~n" resolve
 * to.
 */
#include "shell/compare_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "host/system/disk_result_store.h"
#include "results/result_json.h"
#include "support/shell_world.h"

namespace galo {
namespace {

using testkit::cpuRun;

// The files in memory, or those of files.
struct CompareWorld : testkit::ShellWorld {
  explicit CompareWorld(ResultStore* files = nullptr) : ShellWorld({.files = files}) {}
};

std::string resultsFile(const std::string& processor = "Test CPU",
                        const std::string& name = "CPU Speed test") {
  return resultsToJson(cpuRun(processor, name));
}

// Changes the first occurrence only. If the JSON writer stops producing the searched text, the
// expectation reports it and the replace call throws on the npos position, so a case cannot go on
// quietly with an unchanged, good file.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

TEST(CompareCommand, AHostileFileEndsWithStatusTwoAndOneLineNamingFileAndField) {
  const std::string good = resultsFile();
  nlohmann::json twice = nlohmann::json::parse(good);
  // Appends a copy of the first test, so tests[0] and tests[1] both claim slot 20. The error is
  // expected at index 1, where the repeat is met.
  twice["repetitions"][0]["tests"].push_back(twice["repetitions"][0]["tests"][0]);
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  // The "no tests" text closes the list at once and gives its old contents to a key called "was",
  // which keeps the document valid JSON. The nested text is 100000 brackets deep and still well
  // formed, so it has to be turned down as not being a results file, without the depth exhausting
  // the stack.
  const Case cases[] = {
      {"a number beyond a double", replaced(good, "\"rate\": 1000.0", "\"rate\": 1e999"),
       "h.json: holds a number too large to read"},
      {"a negative seconds", replaced(good, "\"seconds\": 20.0", "\"seconds\": -20"),
       "h.json: field repetitions[0].tests[0].seconds is not a finite number of 0 or more"},
      {"slot 10", replaced(good, "\"slot\": 20", "\"slot\": 10"),
       "h.json: field repetitions[0].tests[0].slot is no test's slot"},
      {"the same slot twice", twice.dump(),
       "h.json: field repetitions[0].tests[1].slot repeats slot 20"},
      {"no tests", replaced(good, R"("tests": [)", R"("tests": [], "was": [)"),
       "h.json: field repetitions[0].tests holds no test"},
      {"deeply nested", std::string(100000, '[') + std::string(100000, ']'),
       "h.json: not a GALO results file"},
      {"an escape sequence in a message", "\x1b]52;c;AAAA\a", "h.json: not JSON"},
  };
  for (const Case& c : cases) {
    CompareWorld w;
    w.store.files["a.json"] = good;
    w.store.files["h.json"] = c.text;
    const ProgramExit exit = w.run({"--compare", "a.json", "h.json"});
    EXPECT_EQ(exit.status, 2) << c.what;
    // Only part of the note is looked for, because it can say more: the message for slot 10 goes
    // on with the range of valid slots.
    EXPECT_NE(exit.note.find(c.says), std::string::npos) << c.what << ": " << exit.note;
    EXPECT_EQ(exit.note.find('\n'), std::string::npos) << c.what;
    EXPECT_EQ(exit.note.find('\x1b'), std::string::npos) << c.what;
    // The good a.json comes first on the command line, yet nothing of it may be printed once the
    // second file is refused.
    EXPECT_TRUE(w.console.output.empty()) << c.what;
  }
}

// Test names, processor strings and file names are printed with every
// control character replaced, so a file cannot retitle the terminal (OSC 0),
// clear it, or set the clipboard (OSC 52).
TEST(CompareCommand, TextFromAFileReachesTheTerminalWithoutControlCharacters) {
  // Holds C0 controls, the C1 control U+009B in its two-byte UTF-8 form, and a lone 0xFF, which is
  // not valid UTF-8. The literal is split after \x9b because a hex escape takes in each hex digit
  // that follows, and the "2" of "2J" would become part of it.
  const std::string hostile =
      "\x1b]0;owned\a\x1b[2J\x1b]52;c;AAAA\x07\r\n\t\xc2\x9b"
      "2J\xff";
  CompareWorld w;
  w.store.files["a.json"] = resultsFile();
  w.store.files["/history/2024-05-01T12-00-00Z-en.json"] = resultsFile(hostile, hostile);
  w.store.files["/history/\x1b[31mred.json"] = resultsFile();
  // Two files are kept in the history, so last~1 and last between them reach both, whichever of
  // the two counts as the newer.
  EXPECT_EQ(w.run({"--compare", "a.json", "last~1", "last"}).status, 0);
  EXPECT_EQ(w.run({"--history"}).status, 0);
  const std::string printed = w.console.output + w.console.error;
  // The newline is not in this list, since the printed tables use it to end their own lines.
  for (const char control : {'\x1b', '\a', '\r', '\t', '\x9b'}) {
    EXPECT_EQ(printed.find(control), std::string::npos) << int{control} << ":\n" << printed;
  }
  EXPECT_EQ(printed.find('\xff'), std::string::npos);
  // What is left of the text is still there to read.
  EXPECT_NE(printed.find("\xEF\xBF\xBD]0;owned\xEF\xBF\xBD"), std::string::npos) << printed;
  // The bytes EF BF BD are U+FFFD, the replacement character, in UTF-8. It stands where the escape
  // byte was, and the readable rest of the file name follows unchanged.
  EXPECT_NE(printed.find("\xEF\xBF\xBD[31mred.json"), std::string::npos) << printed;
}

TEST(RunHistory, LastFollowsTheStartAndTheCountOfRunsInTheSameSecond) {
  CompareWorld w;
  // In the order they were kept; plain sorting would give the last two
  // and the first in the wrong places.
  const char* kept[] = {"2024-05-01T12-00-00Z-en.json", "2024-05-01T12-00-00Z-en-2.json",
                        "2024-05-01T12-00-00Z-en-10.json", "2024-05-01T12-00-01Z-en.json"};
  // In byte order '-' comes before '.' and '1' before '2', so a plain sort gives en-10, en-2, en
  // for the second 00. The expected order needs the number compared as a number, with the name
  // that has none placed first.
  for (const char* name : kept) w.store.files[std::string("/history/") + name] = resultsFile();
  struct Case {
    const char* asked;
    const char* file;
  };
  const Case cases[] = {{"last", kept[3]},
                        {"last~1", kept[2]},
                        {"last~2", kept[1]},
                        {"last~3", kept[0]},
                        {"last~0", kept[3]}};
  for (const Case& c : cases) {
    EXPECT_EQ(resolveRun(w.m.session, c.asked), std::string("/history/") + c.file) << c.asked;
  }
  EXPECT_EQ(resolveRun(w.m.session, "last~x"), "last~x");  // a file of that name
}

TEST(RunHistory, ABadOrStrangeFileIsSkippedWithOneWarningAndTheRestListed) {
  // mkdtemp writes the generated name over the six X characters, so the pattern must be a writable
  // array and not a pointer to a literal.
  char pattern[] = "/tmp/galo-history-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string data = pattern;
  const std::string runs = data + "/galo/runs";
  std::filesystem::create_directories(runs + "/2024-05-01T12-00-03Z-en.json");  // a folder
  // Each ofstream is a temporary that is flushed and closed at the end of its statement, so the
  // files are complete before the store looks at them.
  std::ofstream(runs + "/2024-05-01T12-00-00Z-en.json") << resultsFile("First CPU");
  std::ofstream(runs + "/2024-05-01T12-00-01Z-en.json")
      << replaced(resultsFile(), "\"rate\": 1000.0", "\"rate\": 1e999");
  std::ofstream(runs + "/2024-05-01T12-00-02Z-en.json") << resultsFile("Second CPU");
  std::ofstream(runs + "/2024-05-01T12-00-04Z-en.json") << "";

  DiskResultStore disk(data.c_str(), nullptr);
  CompareWorld w(&disk);
  const ProgramExit exit = w.run({"--history"});
  // The folder is removed before the checks, because a failing ASSERT returns at once and would
  // leave it behind. What the checks need is already held in exit and in the console of w.
  std::filesystem::remove_all(data);
  EXPECT_EQ(exit.status, 0);
  const std::string& out = w.console.output;
  ASSERT_NE(out.find("First CPU"), std::string::npos) << out;
  // The older run is listed above the newer one.
  EXPECT_LT(out.find("First CPU"), out.find("Second CPU")) << out;
  EXPECT_EQ(out.find("12-00-01Z"), std::string::npos) << "a bad file is not listed:\n" << out;
  const std::string& error = w.console.error;
  EXPECT_NE(error.find("galo: warning: skipped " + runs +
                       "/2024-05-01T12-00-01Z-en.json: holds a number too large to read\n"),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("galo: warning: skipped " + runs +
                       "/2024-05-01T12-00-03Z-en.json: not a regular file\n"),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("-04Z-en.json: empty file\n"), std::string::npos) << error;
  // Three lines for three skipped entries: the number too large (01Z), the folder (03Z) and the
  // empty file (04Z).
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 3) << error;
}

TEST(CompareCommand, LeavesDisturbedTestsOutAndWarnsOfRunsNotMadeAlike) {
  CompareWorld w;
  RunResults a = cpuRun();
  a.environment.buildType = "Release";
  RunResults b = cpuRun();
  b.environment.buildType = "Debug";
  b.testSeconds = 2;
  // Raises the first test of each repetition by a fifth, for example from 1000 to 1200, which is
  // enough for the verdict "faster".
  for (Repetition& repetition : b.repetitions) repetition.tests[0].rate *= 1.2;
  w.store.files["a.json"] = resultsToJson(a);
  w.store.files["b.json"] = resultsToJson(b);
  // Set after b.json has been written, so c.json is the same run with one repetition of one test
  // marked. That single mark is enough to withhold the verdict.
  b.repetitions[1].tests[0].disturbed = true;
  w.store.files["c.json"] = resultsToJson(b);
  EXPECT_EQ(w.run({"--compare", "a.json", "b.json", "c.json"}).status, 0);
  const std::string& out = w.console.output;
  EXPECT_NE(out.find("faster"), std::string::npos) << out;
  EXPECT_NE(out.find("disturbed, no verdict\n"), std::string::npos) << out;
  // Three files are compared but each difference lists two values, because b and c share theirs
  // and a value is named once. The whole stream is compared, so a second warning would fail here
  // too.
  EXPECT_EQ(w.console.error,
            "galo: warning: the runs differ in build type (Release, Debug); /S: (1.0, 2.0): their "
            "rates may differ for that alone\n");

  // Runs made alike compare without a word on standard error.
  CompareWorld alike;
  alike.store.files["a.json"] = resultsToJson(a);
  alike.store.files["b.json"] = resultsToJson(a);
  EXPECT_EQ(alike.run({"--compare", "a.json", "b.json"}).status, 0);
  EXPECT_EQ(alike.console.error, "");
}

TEST(RunHistory, ShowsLabelBuildSecondsRepetitionsAndDisturbedTests) {
  CompareWorld w;
  RunResults run = cpuRun();
  run.label = "quiet box";
  run.environment.buildType = "Release";
  run.testSeconds = 2.5;
  run.repetitions[0].tests[0].disturbed = true;
  w.store.files["/history/2024-05-01T12-00-00Z-en.json"] = resultsToJson(run);
  EXPECT_EQ(w.run({"--history"}).status, 0);
  const std::string& out = w.console.output;
  // The heading is compared whole, so a column that is added, dropped or resized shows up. A
  // column is as wide as its longest entry plus two blanks: "quiet box" has 9 characters and makes
  // Label 11 wide, while Processor is set by its own heading.
  EXPECT_EQ(out.substr(0, out.find('\n')),
            "Date                  Edition  Label      Processor  Build    /S:  Repetitions  "
            "CPU score  Disturbed  File");
  EXPECT_NE(out.find("2024-05-01T12:00:00Z  en       quiet box  Test CPU   Release  2.5            "
                     "3          0          1  /history/2024-05-01T12-00-00Z-en.json"),
            std::string::npos)
      << out;
}

// After a first run the history holds one run, and "last~1 last" is the
// comparison most asked for: the message says that a second run is
// missing, in each edition. Further back than two runs is only no such run.
TEST(RunHistory, AComparisonAfterASingleRunSaysItNeedsTwo) {
  struct Case {
    const Edition& edition;
    std::vector<std::string> compared;
    int runsKept;
    std::string says;
  };
  const std::string englishOne = ": the history holds only one run, and a comparison needs two";
  const std::string spanishOne =
      ": el historial tiene una sola ejecución, y una comparación necesita dos";
  // The note names the run that is missing, on whichever side of the comparison it stands. With
  // one run kept, last~2 gets the same message as last~1, even beside an ordinary file such as
  // a.json.
  const Case cases[] = {
      {englishEdition(), {"last~1", "last"}, 1, "last~1" + englishOne},
      {englishEdition(), {"last", "last~1"}, 1, "last~1" + englishOne},
      {englishEdition(), {"a.json", "last~2"}, 1, "last~2" + englishOne},
      {spanishEdition(), {"last~1", "last"}, 1, "last~1" + spanishOne},
      {englishEdition(), {"last~2", "last"}, 2, "last~2: the history holds no such run"},
      {spanishEdition(), {"last~2", "last"}, 2, "last~2: el historial no tiene esa ejecución"},
  };
  for (const Case& c : cases) {
    testkit::ShellWorld w({.edition = &c.edition});
    w.store.files["a.json"] = resultsFile();
    for (int run = 0; run < c.runsKept; ++run) {
      // The run number becomes the last digit of the seconds, which gives distinct and rising
      // start times for up to ten runs.
      w.store.files["/history/2024-05-01T12-00-0" + std::to_string(run) + "Z-en.json"] =
          resultsFile();
    }
    std::vector<std::string> arguments{"--compare"};
    arguments.insert(arguments.end(), c.compared.begin(), c.compared.end());
    const ProgramExit exit = w.run(arguments);
    EXPECT_EQ(exit.status, 2) << c.says;
    EXPECT_EQ(exit.note, c.says);
    EXPECT_EQ(w.console.output, "") << c.says;
  }
}

}  // namespace
}  // namespace galo
