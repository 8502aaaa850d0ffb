#include "shell/long_options.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

namespace galo {
namespace {

enum class Takes : int16_t { Nothing, Value };

struct OptionRow {
  std::string_view name;
  Takes takes;
};

constexpr OptionRow kOptions[] = {
    {"help", Takes::Nothing},     {"version", Takes::Nothing},    {"batch", Takes::Nothing},
    {"cpu-only", Takes::Nothing}, {"repeat", Takes::Value},       {"json", Takes::Value},
    {"csv", Takes::Value},        {"no-history", Takes::Nothing}, {"history", Takes::Nothing},
    {"compare", Takes::Nothing},  {"chart", Takes::Value},        {"keep", Takes::Nothing},
    {"threshold", Takes::Value},  {"label", Takes::Value},
};

// The GNU habits for the two options every program answers.
constexpr std::pair<std::string_view, std::string_view> kShortOptions[] = {
    {"-h", "--help"},
    {"-V", "--version"},
};

// Options that each ask for something the other leaves undone (or has
// done already): given together, one of them would silently do nothing.
constexpr std::pair<std::string_view, std::string_view> kConflicts[] = {
    {"batch", "history"},   {"batch", "compare"},      {"history", "compare"},
    {"json", "history"},    {"json", "compare"},       {"csv", "history"},
    {"csv", "compare"},     {"no-history", "history"}, {"no-history", "compare"},
    {"keep", "no-history"}, {"keep", "batch"},         {"keep", "history"},
    {"keep", "compare"},
};

const OptionRow* findOption(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

bool isLongOption(std::string_view argument) {
  return argument.size() > 2 && argument.substr(0, 2) == "--";
}

bool parseRepeat(std::string_view text, int32_t& repeat) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (value < 1 || value > kLongestRepeat) return false;
  repeat = value;
  return true;
}

// A percentage from 0 to 100, written as a plain decimal number.
bool parseThreshold(std::string_view text, double& percent) {
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (!(value >= 0 && value <= 100)) return false;
  percent = value;
  return true;
}

}  // namespace

LongOptions parseLongOptions(const std::vector<std::string>& arguments) {
  LongOptions o;
  using Error = LongOptions::Error;
  auto fail = [&](Error error, std::string_view argument) {
    o.error = error;
    o.errorArgument = std::string(argument);
    return o;
  };
  bool inCompare = false;
  std::vector<std::string_view> given;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string argument = arguments[i];
    for (const auto& [shortName, longName] : kShortOptions) {
      if (argument == shortName) argument = std::string(longName);
    }
    if (argument == "--") {
      // Everything after "--" is for the command tail, untouched.
      o.rest.insert(o.rest.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    arguments.end());
      break;
    }
    if (!isLongOption(argument)) {
      if (inCompare) {
        o.compare.push_back(argument);
      } else {
        o.rest.push_back(argument);
      }
      continue;
    }
    inCompare = false;
    const std::string_view body = std::string_view(argument).substr(2);
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const OptionRow* row = findOption(name);
    if (row == nullptr) return fail(Error::Unknown, argument);
    given.push_back(row->name);
    std::string value;
    if (row->takes == Takes::Value) {
      if (equals != std::string_view::npos) {
        value = std::string(body.substr(equals + 1));
      } else if (i + 1 < arguments.size() && !isLongOption(arguments[i + 1]) &&
                 arguments[i + 1] != "--") {
        value = arguments[++i];
      }
      if (value.empty()) return fail(Error::MissingValue, argument);
    } else if (equals != std::string_view::npos) {
      return fail(Error::UnwantedValue, argument);
    }

    if (name == "help") o.help = true;
    if (name == "version") o.version = true;
    if (name == "batch") o.batch = true;
    if (name == "cpu-only") o.cpuOnly = true;
    if (name == "no-history") o.noHistory = true;
    if (name == "keep") o.keep = true;
    if (name == "history") o.history = true;
    if (name == "json") o.jsonFile = value;
    if (name == "csv") o.csvFile = value;
    if (name == "chart") o.chartFile = value;
    if (name == "label") o.label = value;
    if (name == "threshold") {
      if (!parseThreshold(value, o.thresholdPercent)) return fail(Error::BadThreshold, argument);
      o.thresholdGiven = true;
    }
    if (name == "repeat") {
      if (!parseRepeat(value, o.repeat)) return fail(Error::BadRepeat, argument);
      o.repeatGiven = true;
    }
    if (name == "compare") {
      o.compareGiven = true;
      inCompare = true;
    }
  }
  // --help and --version answer whatever else is asked.
  if (o.help || o.version) return o;
  if (o.repeatGiven && !o.batch) return fail(Error::RepeatWithoutBatch, "--repeat");
  if (o.cpuOnly && !o.batch) return fail(Error::CpuOnlyWithoutBatch, "--cpu-only");
  if (o.noHistory && !o.batch && !o.history && !o.compareGiven) {
    return fail(Error::NoHistoryWithoutBatch, "--no-history");
  }
  if (o.compareGiven && o.compare.size() < 2) return fail(Error::CompareNeedsTwo, "--compare");
  if (!o.chartFile.empty() && !o.compareGiven) return fail(Error::ChartWithoutCompare, "--chart");
  auto isGiven = [&](std::string_view name) {
    return std::find(given.begin(), given.end(), name) != given.end();
  };
  for (const auto& [first, second] : kConflicts) {
    if (isGiven(first) && isGiven(second)) {
      fail(Error::Conflict, "--" + std::string(first));
      o.errorOther = "--" + std::string(second);
      return o;
    }
  }
  if (!o.jsonFile.empty() && o.jsonFile == o.csvFile) return fail(Error::SameFile, o.jsonFile);
  if (o.thresholdGiven && !o.compareGiven) {
    return fail(Error::ThresholdWithoutCompare, "--threshold");
  }
  return o;
}

}  // namespace galo
