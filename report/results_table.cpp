/*
 * Turns a run's results into text for reading: an aligned table with a row for each test summary,
 * and warnings about tests whose rate varied too much. Both take their figures from summarise and
 * format them with fixed; resultsTable collects finished cells first, because alignColumns needs
 * every row to know the column widths.
 */
#include "report/results_table.h"

#include <algorithm>
#include <cstdio>

namespace galo {

std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  auto next = values.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A placeholder without a value left stays as it is: "{} of {}" with the single value "3"
    // gives "3 of {}". Inserted text is not searched for placeholders.
    if (pattern.substr(i, 2) == "{}" && next != values.end()) {
      out += *next++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string fixed(double value, int decimals) {
  char buffer[64];
  // snprintf cuts the text to 63 characters, so the buffer cannot overflow.
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

namespace {

// Characters in UTF-8 text: every byte that does not continue a sequence.
std::size_t widthOf(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

std::string alignColumns(const std::vector<std::vector<std::string>>& rows,
                         const std::vector<bool>& right) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], widthOf(row[c]));
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      // The width is the maximum over these same cells, so this unsigned subtraction cannot wrap
      // below zero.
      const std::string padding(widths[c] - widthOf(row[c]), ' ');
      if (c > 0) line += "  ";
      const bool alignRight = c < right.size() && right[c];
      line += alignRight ? padding + row[c] : row[c] + padding;
    }
    // For a line of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so the whole line
    // is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  return out;
}

std::string resultsTable(const RunResults& results, const ResultsTexts& t) {
  const bool repeated = results.repetitions.size() > 1;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> heading{t.tableTest, t.tableMode};
  if (repeated) {
    heading.insert(heading.end(),
                   {t.tableMedian, t.tableMinimum, t.tableMaximum, t.tableVariation});
  } else {
    heading.push_back(t.tableRate);
  }
  heading.push_back(t.tableScore);
  heading.push_back(fillIn(t.tablePercent, {results.referenceName}));
  rows.push_back(heading);
  for (const TestSummary& s : summarise(results)) {
    std::vector<std::string> row{s.name, s.mode == "text" ? t.textMode : s.mode};
    row.push_back(fixed(s.rate.median, 1));
    // This must test the same flag as the heading, or cells would stand under the wrong titles.
    if (repeated) {
      row.push_back(fixed(s.rate.minimum, 1));
      row.push_back(fixed(s.rate.maximum, 1));
      row.push_back(fixed(s.rate.variationPercent, 1) + " %");
    }
    row.push_back(fixed(s.classicScore, 0));
    row.push_back(fixed(s.percent, 0) + " %");
    rows.push_back(row);
  }
  std::vector<bool> right(heading.size(), true);
  right[0] = right[1] = false;
  return alignColumns(rows, right);
}

std::vector<std::string> noisyTestWarnings(const RunResults& results, const ResultsTexts& t) {
  std::vector<std::string> lines;
  // A single repetition has no spread to judge.
  if (results.repetitions.size() < 2) return lines;
  for (const TestSummary& s : summarise(results)) {
    if (s.rate.variationPercent > kNoisyVariationPercent) {
      lines.push_back(fillIn(t.noisyTest, {s.name, s.mode == "text" ? t.textMode : s.mode,
                                           fixed(s.rate.variationPercent, 1)}));
    }
  }
  return lines;
}

}  // namespace galo
