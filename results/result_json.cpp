/*
 * Turns a run's results into a JSON document and reads such a document back, refusing input that
 * breaks the format with an error that names the field. Writing builds the whole document in
 * memory and derives its summary from the repetitions. Reading parses the text first, then
 * readDocument walks the tree through a Reader, which checks presence, type and range before a
 * value is used. The format version is settled before the other fields, since it decides which of
 * them are required.
 */
#include "results/result_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/battery.h"
#include "platform/fill_in.h"

namespace galo {
namespace {

using nlohmann::json;

// readDocument compares against the "cpu-only" spelling, so a change here has to be made there as
// well.
const char* batteryName(BatteryKind battery) {
  return battery == BatteryKind::Full ? "full" : "cpu-only";
}

// A braced list of pairs that each start with a string becomes a JSON object. The library keeps an
// object's keys sorted, so the file lists them alphabetically and not in the order written here.
json testToJson(const TestResult& t) {
  return {{"slot", t.slot},
          {"test", t.test},
          {"name", t.name},
          {"mode", t.mode},
          {"elements", t.elements},
          {"seconds", t.seconds},
          {"rate", t.rate},
          {"classicScore", t.classicScore},
          {"referenceValue", t.referenceValue},
          {"percent", t.percent},
          {"disturbed", t.disturbed}};
}

// Ends the reading with what is wrong with a field, its path filled in.
[[noreturn]] void refuse(const std::string& pattern, const std::string& path,
                         const std::string& more = {}) {
  // The path is the pattern's first value and more its second. As refuse does not return, callers
  // can use a value straight after their check, without an else branch.
  throw ResultFileError(fillIn(pattern, {path, more}));
}

// Reads fields with the path of each one, so that a file that is not ours
// is named precisely.
class Reader {
 public:
  // Only a reference to the texts is kept, so they have to outlive the Reader.
  explicit Reader(const ResultFileTexts& texts) : texts_(texts) {}
  const json& field(const json& object, const char* name, const std::string& where) {
    // Both checks come before at(), so a parent of the wrong type is reported as a missing field
    // with its path instead of as an exception from the library. The reference returned points
    // into the document and is valid only as long as that is.
    if (!object.is_object() || !object.contains(name)) {
      refuse(texts_.missingField, pathOf(where, name));
    }
    return object.at(name);
  }
  std::string text(const json& object, const char* name, const std::string& where = {}) {
    const json& value = field(object, name, where);
    if (!value.is_string()) refuse(texts_.notText, pathOf(where, name));
    return value.get<std::string>();
  }
  double number(const json& object, const char* name, const std::string& where = {}) {
    const json& value = field(object, name, where);
    // Integers and fractions both pass. Zero is accepted but a negative value is not, which is why
    // an unknown load average has to be stored as null and not as -1.
    if (!value.is_number()) refuse(texts_.notNumber, pathOf(where, name));
    const double d = value.get<double>();
    if (!std::isfinite(d) || d < 0) refuse(texts_.notFiniteNumber, pathOf(where, name));
    return d;
  }
  int16_t small(const json& object, const char* name, int lowest, int highest,
                const std::string& where = {}) {
    const double d = number(object, name, where);
    // The checks are made on the double, before the cast, so a value too big for int16_t is
    // refused and not wrapped. With limits 1 and 8, 3 passes, 3.5 fails the comparison with its
    // floor, and 0 and 9 fail the limits. The limits passed in must themselves fit in int16_t.
    if (d != std::floor(d) || d < lowest || d > highest) {
      refuse(texts_.notWholeInRange, pathOf(where, name));
    }
    return static_cast<int16_t>(d);
  }

 private:
  static std::string pathOf(const std::string& where, const char* name) {
    // An empty where means the top level, so "date" stays as it is, while "settings" and "label"
    // give "settings.label".
    return where.empty() ? std::string(name) : where + "." + name;
  }
  const ResultFileTexts& texts_;
};

}  // namespace

std::string resultsToJson(const RunResults& r) {
  const SystemFacts& e = r.environment;
  json repetitions = json::array();
  for (const Repetition& repetition : r.repetitions) {
    json tests = json::array();
    for (const TestResult& t : repetition.tests) tests.push_back(testToJson(t));
    repetitions.push_back({{"tests", tests}});
  }
  json summary = json::array();
  // The summary is there for whoever reads the file: readDocument ignores it and takes only the
  // repetitions, so changing a summary value in a file does not change what is loaded.
  for (const TestSummary& s : summarise(r)) {
    summary.push_back({{"slot", s.slot},
                       {"name", s.name},
                       {"mode", s.mode},
                       {"repetitions", s.rate.count},
                       {"medianRate", s.rate.median},
                       {"minimumRate", s.rate.minimum},
                       {"maximumRate", s.rate.maximum},
                       {"variationPercent", s.rate.variationPercent},
                       {"disturbedRepetitions", s.disturbed}});
  }
  json document = {{"format", kResultsFormat},
                   {"formatVersion", kResultsFormatVersion},
                   {"program", {{"name", "GALO"}, {"version", r.version}, {"edition", r.edition}}},
                   {"date", r.date},
                   {"environment",
                    {{"processor", e.processor},
                     {"logicalCores", e.logicalCores},
                     {"memoryBytes", e.memoryBytes},
                     {"kernel", e.kernel},
                     {"distribution", e.distribution},
                     {"compiler", e.compiler},
                     {"compilerFlags", e.compilerFlags},
                     {"buildType", e.buildType},
                     {"presenter", e.presenter},
                     {"windowDriver", e.windowDriver}}},
                   {"settings",
                    {{"testSeconds", r.testSeconds},
                     {"scoringMode", scoringModeName(r.scoringMode)},
                     {"referenceMachine", r.referenceMachine},
                     {"referenceName", r.referenceName},
                     {"battery", batteryName(r.battery)}}},
                   {"repetitions", repetitions},
                   {"summary", summary}};
  // This refers to the object inside document, so the fields added through it land in the file.
  json& environment = document["environment"];
  environment["allowedProcessors"] = e.allowedProcessors;
  // A negative load average means that none is known. It is written as null, and readDocument
  // turns null back into -1.
  environment["loadAverage"] = e.loadAverage < 0 ? json(nullptr) : json(e.loadAverage);
  environment["pictureProtocol"] = e.pictureProtocol;
  document["settings"]["commandLine"] = e.commandLine;
  document["settings"]["label"] = r.label;
  // Only a run stopped before its last battery says so, so that every
  // complete run's file reads as it always has.
  if (r.interrupted) {
    document["interrupted"] = true;
    // This is the length of the repetitions list. Reading takes the count from that list and does
    // not look at this field.
    document["batteriesFinished"] = r.repetitions.size();
  }
  // Invalid UTF-8 (a test name the user never sees, say) is replaced rather
  // than ending the run without its file.
  return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

namespace {

RunResults readDocument(const json& document, const ResultFileTexts& texts) {
  // The order matters: indexing a const document with a key it lacks is undefined, so contains has
  // to be asked first. A file that fails here is called foreign, not faulty, hence no field path
  // in the message.
  if (!document.is_object() || !document.contains("format") ||
      document["format"] != kResultsFormat) {
    throw ResultFileError(texts.notOurs);
  }
  Reader in(texts);
  RunResults r;
  const double version = in.number(document, "formatVersion");
  // The version is compared as a double, so 1.5 is turned down just like 3.
  if (version != 1 && version != kResultsFormatVersion) {
    throw ResultFileError(texts.versionNotSupported);
  }
  // What version 1 did not yet keep is read where it is present.
  const bool conditions = version >= 2;
  const json& program = in.field(document, "program", {});
  r.version = in.text(program, "version", "program");
  r.edition = in.text(program, "edition", "program");
  r.date = in.text(document, "date");
  // This field is optional: when it is absent, or holds anything but true, the run counts as
  // complete.
  r.interrupted = document.contains("interrupted") && document["interrupted"] == true;
  // Not everything written under environment is read back. The memory size, kernel, distribution,
  // compiler and window driver keep the defaults of SystemFacts.
  const json& e = in.field(document, "environment", {});
  r.environment.processor = in.text(e, "processor", "environment");
  r.environment.logicalCores = static_cast<int64_t>(in.number(e, "logicalCores", "environment"));
  r.environment.compilerFlags = in.text(e, "compilerFlags", "environment");
  r.environment.buildType = in.text(e, "buildType", "environment");
  r.environment.presenter = in.text(e, "presenter", "environment");
  // The version decides here, not the presence of a field: a version 2 file without one of these
  // is refused, while in a version 1 file they are not looked at and the defaults stay.
  if (conditions) {
    r.environment.allowedProcessors =
        static_cast<int64_t>(in.number(e, "allowedProcessors", "environment"));
    // The field is fetched raw first because number() would refuse null.
    const json& load = in.field(e, "loadAverage", "environment");
    r.environment.loadAverage = load.is_null() ? -1 : in.number(e, "loadAverage", "environment");
    r.environment.pictureProtocol = in.text(e, "pictureProtocol", "environment");
  }
  const json& settings = in.field(document, "settings", {});
  r.testSeconds = in.number(settings, "testSeconds", "settings");
  const std::string scoring = in.text(settings, "scoringMode", "settings");
  // The two spellings must match what scoringModeName writes. Any other text is read as Normal and
  // is not refused; the battery below falls back to Full in the same way.
  r.scoringMode = scoring == "detailed" ? ScoringMode::Detailed
                  : scoring == "scaled" ? ScoringMode::Scaled
                                        : ScoringMode::Normal;
  r.referenceMachine = in.small(settings, "referenceMachine", 1, 8, "settings");
  r.referenceName = in.text(settings, "referenceName", "settings");
  r.battery = in.text(settings, "battery", "settings") == "cpu-only" ? BatteryKind::CpuOnly
                                                                     : BatteryKind::Full;
  if (conditions) {
    r.label = in.text(settings, "label", "settings");
    const json& arguments = in.field(settings, "commandLine", "settings");
    if (!arguments.is_array()) refuse(texts.notList, "settings.commandLine");
    for (const json& argument : arguments) {
      // The message names the list as a whole, without the position of the argument.
      if (!argument.is_string()) refuse(texts.notTextInList, "settings.commandLine");
      r.environment.commandLine.push_back(argument.get<std::string>());
    }
  }
  const json& repetitions = in.field(document, "repetitions", {});
  // Together with the check for empty tests below, this guarantees that a result returned from
  // here has at least one repetition and at least one test in each.
  if (!repetitions.is_array() || repetitions.empty()) refuse(texts.noRepetition, "repetitions");
  for (std::size_t i = 0; i < repetitions.size(); ++i) {
    // Positions in paths count from 0, so the fourth test of the first repetition is
    // "repetitions[0].tests[3]".
    const std::string where = "repetitions[" + std::to_string(i) + "]";
    const json& tests = in.field(repetitions[i], "tests", where);
    if (!tests.is_array()) refuse(texts.notList, where + ".tests");
    if (tests.empty()) refuse(texts.noTest, where + ".tests");
    Repetition repetition;
    for (std::size_t j = 0; j < tests.size(); ++j) {
      const std::string at = where + ".tests[" + std::to_string(j) + "]";
      const json& t = tests[j];
      TestResult result;
      // The limits keep the value within int16_t; the check that follows turns down numbers
      // between them that are not measured slots.
      result.slot = in.small(t, "slot", 1, kCpuSlot, at);
      if (!isMeasuredSlot(result.slot)) refuse(texts.notASlot, at + ".slot");
      // Two results of one test in one repetition would count as two
      // repetitions of it.
      for (const TestResult& earlier : repetition.tests) {
        if (earlier.slot == result.slot) {
          refuse(texts.repeatedSlot, at + ".slot", std::to_string(result.slot));
        }
      }
      result.test = in.small(t, "test", 1, kCpuSpeedTest, at);
      result.name = in.text(t, "name", at);
      result.mode = in.text(t, "mode", at);
      result.elements = in.number(t, "elements", at);
      result.seconds = in.number(t, "seconds", at);
      result.rate = in.number(t, "rate", at);
      result.classicScore = in.number(t, "classicScore", at);
      result.referenceValue = in.number(t, "referenceValue", at);
      result.percent = in.number(t, "percent", at);
      if (conditions) {
        const json& disturbed = in.field(t, "disturbed", at);
        if (!disturbed.is_boolean()) refuse(texts.notTrueOrFalse, at + ".disturbed");
        result.disturbed = disturbed.get<bool>();
      }
      repetition.tests.push_back(result);
    }
    r.repetitions.push_back(repetition);
  }
  return r;
}

}  // namespace

RunResults resultsFromJson(std::string_view text, const ResultFileTexts& texts) {
  json document;
  try {
    document = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& error) {
    // Empty text also arrives here as a parse error and gets its own message. Otherwise the byte
    // position at which parsing failed is filled in.
    throw ResultFileError(text.empty() ? texts.empty
                                       : fillIn(texts.cutShort, {std::to_string(error.byte)}));
  } catch (const json::out_of_range&) {
    // Raised for a number that no double can hold, such as 1e999. This handler and the one above
    // must stay before json::exception, their base class, which would otherwise catch both.
    throw ResultFileError(texts.numberTooLarge);
  } catch (const json::exception&) {
    throw ResultFileError(texts.notJson);
  }
  // The checks above every access should leave the library nothing to
  // throw; should one be missed, the file is still named, not the library.
  try {
    // A ResultFileError from the reader is not a json::exception, so it passes the handler below
    // with its precise message intact.
    return readDocument(document, texts);
  } catch (const json::exception&) {
    throw ResultFileError(texts.notOurs);
  }
}

}  // namespace galo
