/*
 * Follows a run's results from the numbers to what is stored and shown. Two helpers build small
 * runs with known rates; the tests then check the spread statistics, the JSON file read back and
 * refused when malformed, the CSV rows, the comparison and its table, and the results table with
 * its warnings. Many expectations match the exact text written, so a change of spacing, number
 * format or field name breaks them even where the values stay right. The last test covers the
 * cleaning of text before it is printed.
 */
#include "results/run_results.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "results/result_csv.h"
#include "results/result_json.h"
#include "results/results_table.h"
#include "results/run_comparison.h"

namespace galo {
namespace {

TEST(RunStatistics, MedianRangeAndVariation) {
  struct Case {
    std::vector<double> values;
    double median, minimum, maximum, variationPercent;
  };
  // An empty list gives zeros throughout, and a single value has no variation. The variation is
  // the sample deviation, dividing by count minus one, over the mean: for 4, 1, 3, 2 the squares
  // sum to 5, the deviation is the root of 5/3, about 1.291, and over the mean 2.5 that is 51.64
  // %.
  const Case cases[] = {
      {{}, 0, 0, 0, 0},
      {{5}, 5, 5, 5, 0},
      {{3, 1, 2}, 2, 1, 3, 50},  // sample deviation 1 over mean 2
      {{4, 1, 3, 2}, 2.5, 1, 4, 51.639777949432222},
      {{10, 10, 10}, 10, 10, 10, 0},
  };
  for (const Case& c : cases) {
    const Spread s = spreadOf(c.values);
    EXPECT_EQ(s.count, c.values.size());
    EXPECT_DOUBLE_EQ(s.median, c.median);
    EXPECT_DOUBLE_EQ(s.minimum, c.minimum);
    EXPECT_DOUBLE_EQ(s.maximum, c.maximum);
    EXPECT_NEAR(s.variationPercent, c.variationPercent, 1e-9);
  }
}

TestResult test(int16_t slot, double rate, const char* mode = "320x200x256") {
  TestResult t;
  t.slot = slot;
  // Slots above 10 map to the test ten lower, so slot 20 becomes test 10 while slot 2 stays test
  // 2.
  t.test = static_cast<int16_t>(slot > 10 ? slot - 10 : slot);
  // The comma and the quotes in the second name are there to exercise the escaping in JSON and
  // CSV.
  t.name = slot == 20 ? "CPU Speed test" : "Draw, \"lines\"";
  t.mode = mode;
  // The values agree with one another: twice the rate in elements over 2 seconds gives the rate
  // back, and against a reference of 100 the percentage equals the rate.
  t.elements = rate * 2;
  t.seconds = 2;
  t.rate = rate;
  t.classicScore = rate;
  t.referenceValue = 100;
  t.percent = rate;
  return t;
}

// Each inner list is one repetition: the rate of slot 2, then that of slot 20. Both must be
// present, since they are read by index without a check.
RunResults run(std::vector<std::vector<double>> ratesBySlot2) {
  RunResults r;
  r.version = "v1.3.0";
  r.edition = "en";
  r.date = "2024-05-01T12:00:00Z";
  r.environment.processor = "Test CPU";
  r.environment.presenter = "none";
  r.testSeconds = 6;
  r.referenceMachine = 3;
  r.referenceName = "486DX33,ISA-TRIDENT";
  for (const auto& rates : ratesBySlot2) {
    Repetition rep;
    rep.tests.push_back(test(2, rates[0]));
    rep.tests.push_back(test(20, rates[1], "640x480x16"));
    r.repetitions.push_back(rep);
  }
  return r;
}

TEST(ResultJson, ReadsBackWhatItWrites) {
  const RunResults written = run({{100.25, 40}, {101, 41}});
  const RunResults read =
      resultsFromJson(resultsToJson(written), englishEdition().results.resultFile);
  EXPECT_EQ(read.repetitions, written.repetitions);
  EXPECT_EQ(read.date, written.date);
  EXPECT_EQ(read.referenceName, written.referenceName);
  EXPECT_EQ(read.environment.processor, "Test CPU");
}

// Files of version 1, from before the run's conditions were kept, are
// read as they are; a file of version 2 must hold them.
TEST(ResultJson, ReadsTheFirstVersionAndTheConditionsOfTheSecond) {
  RunResults written = run({{100, 40}, {101, 41}, {99, 40}});
  written.label = "quiet box";
  written.environment.allowedProcessors = 4;
  written.environment.loadAverage = 0.25;
  written.environment.pictureProtocol = "sixel";
  written.environment.commandLine = {"--batch", "--label=quiet box"};
  // Set on one test of the middle repetition, so that the comparison of repetitions also shows the
  // mark surviving the file.
  written.repetitions[1].tests[0].disturbed = true;
  const RunResults read =
      resultsFromJson(resultsToJson(written), englishEdition().results.resultFile);
  EXPECT_EQ(read.repetitions, written.repetitions);
  EXPECT_EQ(read.label, "quiet box");
  EXPECT_EQ(read.environment.allowedProcessors, 4);
  EXPECT_EQ(read.environment.loadAverage, 0.25);
  EXPECT_EQ(read.environment.pictureProtocol, "sixel");
  EXPECT_EQ(read.environment.commandLine, written.environment.commandLine);

  // Starting from a full version 2 file and taking fields away gives an older file that differs in
  // just those fields, without a stored sample.
  nlohmann::json old = nlohmann::json::parse(resultsToJson(written));
  old["formatVersion"] = 1;
  for (const char* field : {"allowedProcessors", "loadAverage", "pictureProtocol"}) {
    old["environment"].erase(field);
  }
  old["settings"].erase("commandLine");
  old["settings"].erase("label");
  for (auto& repetition : old["repetitions"]) {
    for (auto& test : repetition["tests"]) test.erase("disturbed");
  }
  const RunResults first = resultsFromJson(old.dump(), englishEdition().results.resultFile);
  ASSERT_EQ(first.repetitions.size(), 3u);
  // Fields that version 1 does not have come back as defaults: not disturbed, an empty label, and
  // a load average of -1, which cannot be mistaken for a measured load of 0.
  EXPECT_FALSE(first.repetitions[1].tests[0].disturbed);
  EXPECT_EQ(first.label, "");
  EXPECT_EQ(first.environment.loadAverage, -1);

  // The content is unchanged from the version 1 file just accepted; the number alone turns the
  // absent fields into an error.
  old["formatVersion"] = 2;
  try {
    resultsFromJson(old.dump(), englishEdition().results.resultFile);
    ADD_FAILURE() << "a second version without its conditions was read";
  } catch (const ResultFileError& error) {
    EXPECT_NE(std::string(error.what()).find("missing field environment.allowedProcessors"),
              std::string::npos)
        << error.what();
  }
  // A version above 2 is refused whatever the file holds.
  old["formatVersion"] = 3;
  EXPECT_THROW(resultsFromJson(old.dump(), englishEdition().results.resultFile), ResultFileError);
}

TEST(ResultJson, RefusesWhatIsNotAResultsFile) {
  const std::string good = resultsToJson(run({{100, 40}}));
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  };
  std::string noRate = good;
  // Cuts the first rate together with its value and comma, so the text remains valid JSON and the
  // reader gets as far as the missing field. The length fits the rate of 100 as the writer prints
  // it; another rate or spacing would need another length.
  noRate.erase(noRate.find("\"rate\""), std::string("\"rate\": 100.0,").size());
  // Swaps the first match in a fresh copy of the good file, so each case has one defect. The check
  // names the text that was not found when the writer's format changes; the replace that follows
  // would throw in that case.
  auto with = [&](std::string_view from, std::string_view to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  // The first repetition's tests are slot 2 then slot 20.
  const std::string slot2 = "\"slot\": 2,";
  // The closing comma matters: without it, the text for slot 2 would also match the start of slot
  // 20.
  const std::string slot20 = "\"slot\": 20,";
  // The cases go from text that is not JSON at all to valid JSON with one wrong value, and the
  // message must name the path of the field. Renaming the old array to "was" empties the real one
  // while the brackets still balance. 1e999 is well-formed JSON but too large for a double, so it
  // has a message of its own.
  const Case cases[] = {
      {"empty", "", "empty file"},
      {"truncated", good.substr(0, good.size() / 2), "cut short"},
      {"foreign JSON", R"({"name": "hyperfine", "results": []})", "not a GALO results file"},
      {"a list", "[1, 2]", "not a GALO results file"},
      {"a field missing", noRate, "missing field repetitions[0].tests[0].rate"},
      {"a number too large", with("\"rate\": 100.0", "\"rate\": 1e999"),
       "holds a number too large to read"},
      {"a negative rate", with("\"rate\": 100.0", "\"rate\": -100.0"),
       "field repetitions[0].tests[0].rate is not a finite number of 0 or more"},
      {"a negative count", with("\"elements\": 200.0", "\"elements\": -1"),
       "field repetitions[0].tests[0].elements is not a finite number of 0 or more"},
      {"the same slot twice", with(slot20, slot2),
       "field repetitions[0].tests[1].slot repeats slot 2"},
      {"slot 10, the copy", with(slot20, "\"slot\": 10,"),
       "field repetitions[0].tests[1].slot is no test's slot"},
      {"slot 21", with(slot20, "\"slot\": 21,"), "field repetitions[0].tests[1].slot is not"},
      {"no tests", with(R"("tests": [)", R"("tests": [], "was": [)"),
       "field repetitions[0].tests holds no test"},
      {"no repetitions", with(R"("repetitions": [)", R"("repetitions": [], "was": [)"),
       "field repetitions holds no repetition"},
      {"a name that is a number", with(R"("name": "CPU Speed test")", R"("name": 7)"),
       "field repetitions[0].tests[1].name is not a text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      resultsFromJson(c.text, englishEdition().results.resultFile);
      ADD_FAILURE() << "read as results";
    } catch (const ResultFileError& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
  }
}

TEST(ResultCsv, OneQuotedRowPerTestAndRepetition) {
  const std::string csv = resultsToCsv(run({{100, 40}, {101, 41}}));
  std::vector<std::string> lines;
  // Rows end in CR LF, the last one included; text after the final line end would not be
  // collected. Splitting this way works because no field here holds a line break.
  for (std::size_t at = 0, end; (end = csv.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(csv.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), 5u);  // a heading and 2 x 2 rows
  EXPECT_EQ(lines[0].substr(0, 8), "version,");
  // Fields with a comma or quotes are quoted, and inner quotes are doubled, while the other fields
  // stay bare.
  EXPECT_EQ(lines[1],
            "v1.3.0,en,2024-05-01T12:00:00Z,Test CPU,6.0,normal,\"486DX33,ISA-TRIDENT\",1,2,2,"
            "\"Draw, \"\"lines\"\"\",320x200x256,200.0,2.0,100.0,100.0,100.0,100.0");
  EXPECT_EQ(lines[4].substr(0, lines[4].find(",2024")), "v1.3.0,en");
}

TEST(RunComparison, ComparesMediansAndMarksMissingTests) {
  // The first run spreads by 2 % on slot 2; the second is 10 % faster there
  // and the same on the CPU test. A third run, of one repetition, has no
  // CPU test.
  const RunResults a = run({{99, 40}, {100, 40}, {101, 40}});
  const RunResults b = run({{110, 40.2}, {110, 40}, {110, 40.1}});
  RunResults c = run({{50, 0}});
  // Removes the CPU test, the second one run() adds, so the 0 given as its rate is not compared.
  c.repetitions[0].tests.pop_back();
  const std::vector<ComparedTest> compared = compareRuns({a, b, c});
  ASSERT_EQ(compared.size(), 2u);
  EXPECT_EQ(compared[0].slot, 2);
  // The medians are 100 and 110, hence 1.1. The third run still gets its ratio, 50 over 100,
  // although one repetition is too few for a verdict.
  EXPECT_DOUBLE_EQ(compared[0].ratios[1], 1.1);
  EXPECT_EQ(compared[0].changes[1], Change::Faster);
  EXPECT_EQ(compared[0].changes[2], Change::TooFewRepetitions);
  EXPECT_DOUBLE_EQ(compared[0].ratios[2], 0.5);
  EXPECT_EQ(compared[1].changes[1], Change::WithinNoise);
  EXPECT_EQ(compared[1].changes[2], Change::Missing);
  // The whiskers: each run's own range.
  EXPECT_EQ(compared[0].lows[0], 99);
  EXPECT_EQ(compared[0].highs[0], 101);

  const std::string table =
      comparisonTable(compared, {"a.json", "b.json", "c.json"}, 2, englishEdition().results);
  // The first line is the heading, so slot 2's row starts after the first line break.
  const std::size_t second = table.find('\n') + 1;
  const std::string slot2 = table.substr(second, table.find('\n', second) - second);
  // The interval runs from 110/101 to 110/99. For the CPU test the ends are 40/40 and 40.2/40,
  // which includes 1, hence within noise. Without a verdict the interval's column stays blank.
  EXPECT_NE(slot2.find("1.100    1.089\u20131.111  faster"), std::string::npos) << table;
  EXPECT_NE(slot2.find("0.500                 no verdict possible"), std::string::npos) << table;
  EXPECT_NE(table.find("1.002    1.000\u20131.005  within noise"), std::string::npos) << table;
  EXPECT_NE(table.find("the change is over 2.0 %"), std::string::npos) << table;
}

TEST(ResultsTable, ShowsTheSpreadAndWarnsOfNoisyTests) {
  const ResultsTexts& t = englishEdition().results;
  const RunResults single = run({{100, 40}});
  EXPECT_EQ(resultsTable(single, t).substr(0, 4), "Test");
  // A single repetition has no spread, so neither the median column nor a warning appears.
  EXPECT_EQ(resultsTable(single, t).find("Median"), std::string::npos);
  EXPECT_TRUE(noisyTestWarnings(single, t).empty());

  // Slot 2 varies by 10 %, the CPU test by far less than 3 %.
  const RunResults noisy = run({{90, 40}, {100, 40.1}, {110, 40}});
  const std::string table = resultsTable(noisy, t);
  EXPECT_NE(table.find("Median/s"), std::string::npos);
  EXPECT_NE(table.find("10.0 %"), std::string::npos) << table;
  const std::vector<std::string> warnings = noisyTestWarnings(noisy, t);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "galo: warning: Draw, \"lines\" 320x200x256 (10.0 %) vary by over 3 %: the machine "
            "was busy or the tests too short: try /S:n");
  EXPECT_EQ(table.find("Disturbed"), std::string::npos) << "no column for what did not happen";

  // Both tests noisy, and the CPU test disturbed in one of three: still
  // one line for the noise, and one for the disturbed test.
  RunResults both = run({{90, 36}, {100, 40}, {110, 44}});
  both.repetitions[1].tests[1].disturbed = true;
  const std::vector<std::string> lines = noisyTestWarnings(both, t);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("320x200x256 (10.0 %), CPU Speed test 640x480x16 (10.0 %) vary"),
            std::string::npos)
      << lines[0];
  EXPECT_EQ(lines[1],
            "galo: warning: disturbed (the program was stopped, or had too little processor "
            "time): CPU Speed test 640x480x16; their rates do not measure the machine");
  const std::string marked = resultsTable(both, t);
  EXPECT_NE(marked.find("Disturbed"), std::string::npos) << marked;
  EXPECT_NE(marked.find("%  1 of 3\n"), std::string::npos) << marked;
}

TEST(ResultsTable, PrintableKeepsTextAndReplacesControlsAndBadBytes) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  struct Case {
    std::string text, printed;
  };
  // A control character becomes one replacement mark, even when it takes two bytes as valid UTF-8.
  // In malformed UTF-8 each byte gets its own mark, so the surrogate's three bytes give three.
  // Some literals are split because a hex escape would otherwise swallow the digits 31, and the
  // string with a zero byte needs its length given, or it would end after the "a".
  const Case cases[] = {
      {"Tasa/s, ñ, € and 𝄞", "Tasa/s, ñ, € and 𝄞"},
      {"\x1b[2J", r + "[2J"},
      {"a\tb\r\nc\x7f", "a" + r + "b" + r + r + "c" + r},
      {"\xc2\x9b"
       "31m",
       r + "31m"},  // C1 CSI written as UTF-8
      {"\x9b"
       "31m",
       r + "31m"},                          // and as one byte
      {"\xc0\xaf", r + r},                  // an overlong "/"
      {"\xed\xa0\x80", r + r + r},          // a surrogate
      {"\xe2\x82", r + r},                  // cut short
      {"\xf4\x90\x80\x80", r + r + r + r},  // beyond U+10FFFF
      {std::string("a\0b", 3), "a" + r + "b"},
  };
  for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.printed) << c.text;
}

}  // namespace
}  // namespace galo
