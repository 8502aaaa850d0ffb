#include "shell/command_line.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/text_verdict.h"
#include "shell/exit_texts.h"

namespace galo {

double leadingNumber(std::string_view text) {
  std::size_t i = 0;
  auto digitsAt = [&](std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = digitsAt(i);
  if (i < text.size() && text[i] == '.') {
    ++i;
    digits += digitsAt(i);
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    std::size_t at = i + 1;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (digitsAt(at) > 0) i = at;
  }
  const std::string number(text.substr(0, i));
  const double value = std::strtod(number.c_str(), nullptr);
  // A value beyond a double's range would make every test run forever.
  return std::isfinite(value) ? value : 0;
}

namespace {

struct ParseState {
  bool verdictRequested = false;
};

void applyToken(Session& session, std::string_view token, ParseState& parse) {
  BenchmarkState& s = session.state;
  // Every row is tried in order; a match does not stop the later rows.
  if (token == "/H" || token == "/?") showHelpAndExit(session);
  if (token == "/T") parse.verdictRequested = true;
  if (token.size() == 2 && token[0] == '/' && token[1] >= '1' && token[1] <= '8') {
    s.referenceMachine = static_cast<int16_t>(token[1] - '0');
  }
  if (token == "/D") s.scoringMode = ScoringMode::Detailed;
  if (token == "/E") s.scoringMode = ScoringMode::Scaled;
  if (token.substr(0, 3) == "/S:") {
    const double seconds = leadingNumber(token.substr(3));
    s.testSeconds = seconds < 1 ? 1 : seconds;
  }
  if (token.substr(0, 3) == "/F:") {
    const std::string_view name = token.substr(3);
    s.reportName = name.empty() ? std::string("GALOTEST") : std::string(name);
  }
}

}  // namespace

bool applyCommandLine(Session& session, std::string_view tail) {
  ParseState parse;
  std::string token;
  // Only the blank separates tokens; two blanks in a row give an empty
  // token, which matches nothing.
  for (char c : tail) {
    if (c == ' ') {
      applyToken(session, token, parse);
      token.clear();
    } else {
      token.push_back(c);
    }
  }
  applyToken(session, token, parse);
  return parse.verdictRequested;
}

void parseCommandLine(Session& session, std::string_view tail) {
  // The verdict runs only after every token has been read, so /T /3
  // compares with machine 3.
  if (applyCommandLine(session, tail)) showTextVerdict(session);
}

}  // namespace galo
