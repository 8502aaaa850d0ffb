/*
 * Formats results as plain text: numbers with fixed decimals, text cleaned for display, columns
 * padded to a common width, and warnings about unsteady tests. resultsTable and noisyTestWarnings
 * both start from summarise, so they speak of the same figures. resultsTable builds rows of ready
 * cells, and alignColumns measures them all before it pads any. Widths are counted in UTF-8
 * characters, not bytes, so accented names do not shift the columns.
 */
#include "results/results_table.h"

#include <algorithm>
#include <cstdio>

namespace galo {

std::string fixed(double value, int decimals) {
  char buffer[64];
  // snprintf stops at the buffer's size, so a longer number is cut at 63 characters and does not
  // overrun it. A value of 12.34 with one decimal gives "12.3".
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

std::string printable(std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // The cast matters: where char is signed, bytes from 0x80 up would be negative and fail the
    // comparisons below.
    const auto lead = static_cast<unsigned char>(text[i]);
    // The length of the sequence a lead byte starts and the smallest code
    // point it may carry (longer forms of small ones are invalid).
    std::size_t length = 0;
    // A lead byte that fits none of the ranges leaves length at 0, which marks it invalid. That
    // covers stray continuation bytes, 0xC0 and 0xC1, which could only start overlong forms, and
    // 0xF5 upwards, which lie beyond Unicode.
    char32_t smallest = 0;
    char32_t point = 0;
    if (lead < 0x80) {
      length = 1;
      point = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      smallest = 0x80;
      point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      smallest = 0x800;
      point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      smallest = 0x10000;
      point = lead & 0x07u;
    }
    // A sequence cut off by the end of the text is rejected here, before the loop reads its bytes.
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
      // 0x20AC, the euro sign.
      point = (point << 6) | (next & 0x3Fu);
    }
    if (valid && length > 1) {
      // Surrogates, 0xD800 to 0xDFFF, are not characters in their own right and are invalid in
      // UTF-8.
      valid = point >= smallest && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
    }
    // Line breaks and tabs count as controls too, so the result stays on one line.
    const bool control = point < 0x20 || (point >= 0x7F && point <= 0x9F);
    if (!valid) {
      out += kReplacement;
      ++i;  // one replacement per bad byte; the next may start a sequence
      continue;
    }
    // A control character is replaced as a whole, so a two-byte one such as C2 85 gives a single
    // mark.
    out += control ? kReplacement : text.substr(i, length);
    i += length;
  }
  return out;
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
    // Rows may differ in length; a short row simply ends early.
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], widthOf(row[c]));
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const std::string padding(widths[c] - widthOf(row[c]), ' ');
      if (c > 0) line += "  ";
      // Columns beyond the end of right are aligned left.
      const bool alignRight = c < right.size() && right[c];
      line += alignRight ? padding + row[c] : row[c] + padding;
    }
    // On a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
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
  const std::vector<TestSummary> summaries = summarise(results);
  const bool anyDisturbed = std::any_of(summaries.begin(), summaries.end(),
                                        [](const TestSummary& s) { return s.disturbed > 0; });
  if (anyDisturbed) heading.push_back(t.tableDisturbed);
  rows.push_back(heading);
  for (const TestSummary& s : summaries) {
    std::vector<std::string> row{s.name, s.mode == "text" ? t.textMode : s.mode};
    // With a single repetition this cell stands under the plain rate heading. The cells have to
    // follow the order of the heading above.
    row.push_back(fixed(s.rate.median, 1));
    if (repeated) {
      row.push_back(fixed(s.rate.minimum, 1));
      row.push_back(fixed(s.rate.maximum, 1));
      row.push_back(fixed(s.rate.variationPercent, 1) + " %");
    }
    row.push_back(fixed(s.classicScore, 0));
    row.push_back(fixed(s.percent, 0) + " %");
    // Undisturbed rows leave this last cell out, which alignColumns allows.
    if (s.disturbed > 0) {
      row.push_back(
          fillIn(t.disturbedCount, {std::to_string(s.disturbed), std::to_string(s.rate.count)}));
    }
    rows.push_back(row);
  }
  std::vector<bool> right(heading.size(), true);
  right[0] = right[1] = false;
  // The disturbed column holds words and was added last, so back() is the one to align left.
  if (anyDisturbed) right.back() = false;
  return alignColumns(rows, right);
}

std::vector<std::string> noisyTestWarnings(const RunResults& results, const ResultsTexts& t) {
  std::string noisy;
  std::string disturbed;
  auto add = [](std::string& list, const std::string& item) {
    list += (list.empty() ? "" : ", ") + item;
  };
  for (const TestSummary& s : summarise(results)) {
    const std::string test = s.name + " " + (s.mode == "text" ? t.textMode : s.mode);
    // A variation exactly at the limit is not reported. A test can appear in both lists, and with
    // neither filled the result is empty.
    if (results.repetitions.size() > 1 && s.rate.variationPercent > kNoisyVariationPercent) {
      add(noisy, test + " (" + fixed(s.rate.variationPercent, 1) + " %)");
    }
    if (s.disturbed > 0) add(disturbed, test);
  }
  std::vector<std::string> lines;
  if (!noisy.empty()) lines.push_back("galo: " + fillIn(t.noisyTests, {noisy}));
  if (!disturbed.empty()) lines.push_back("galo: " + fillIn(t.disturbedTests, {disturbed}));
  return lines;
}

}  // namespace galo
