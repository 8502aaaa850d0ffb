#include "results/result_csv.h"

#include <nlohmann/json.hpp>

namespace galo {
namespace {

// A field as RFC 4180 wants it: quoted when it holds a comma, a quote or a
// line break, with quotes doubled.
std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The shortest text that reads back as the same double, as in the JSON.
std::string csvNumber(double value) {
  return nlohmann::json(value).dump();
}

}  // namespace

std::string resultsToCsv(const RunResults& r) {
  std::string out =
      "version,edition,date,processor,test_seconds,scoring_mode,reference_machine,repetition,"
      "slot,test,name,mode,elements,seconds,rate,classic_score,reference_value,percent\r\n";
  for (std::size_t i = 0; i < r.repetitions.size(); ++i) {
    for (const TestResult& t : r.repetitions[i].tests) {
      out += csvField(r.version) + "," + csvField(r.edition) + "," + csvField(r.date) + "," +
             csvField(r.environment.processor) + "," + csvNumber(r.testSeconds) + "," +
             scoringModeName(r.scoringMode) + "," + csvField(r.referenceName) + "," +
             std::to_string(i + 1) + "," + std::to_string(t.slot) + "," + std::to_string(t.test) +
             "," + csvField(t.name) + "," + csvField(t.mode) + "," + csvNumber(t.elements) + "," +
             csvNumber(t.seconds) + "," + csvNumber(t.rate) + "," + csvNumber(t.classicScore) +
             "," + csvNumber(t.referenceValue) + "," + csvNumber(t.percent) + "\r\n";
    }
  }
  return out;
}

}  // namespace galo
