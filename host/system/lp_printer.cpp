#include "host/system/lp_printer.h"

#include <sys/wait.h>

#include <string>
#include <vector>

#include "host/system/child_process.h"
#include "platform/cp437.h"
#include "platform/platform_failure.h"

namespace galo {
namespace {

// The report as the print system takes it: UTF-8, so that every printer
// CUPS knows shows the bars and rules. Control codes (the line feeds and the
// condensed-print code that opens every report) go through as they are
// rather than as the pictures the screen shows for them.
std::string printerText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 2);
  for (const char c : cp437) {
    const auto code = static_cast<uint8_t>(c);
    if (code < 32 || code == 127) {
      out.push_back(c);
    } else {
      appendUtf8(out, cp437ToUnicode(code));
    }
  }
  return out;
}

std::string firstLine(const std::string& text) {
  const std::size_t start = text.find_first_not_of("\r\n");
  if (start == std::string::npos) return {};
  const std::size_t end = text.find_first_of("\r\n", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// What lp says is kept up to this size; its first line is the message.
constexpr std::size_t kLpMessageLimit = 4096;

}  // namespace

std::string printJobTitle(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line;
    for (const char c : text.substr(start, end - start)) {
      const auto code = static_cast<uint8_t>(c);
      if (code >= 32 && code != 127) line.push_back(c);
    }
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos) {
      line.erase(0, first);
      line.erase(line.find_last_not_of(' ') + 1);
      return line;
    }
    start = end + 1;
  }
  return "GALO";
}

void LpPrinter::print(std::string_view text, bool lineBreak) {
  pending_.append(text);
  if (lineBreak) pending_.push_back('\n');
}

void LpPrinter::submitJob() {
  if (pending_.empty()) return;
  const std::string text = printerText(pending_);
  pending_.clear();  // a job that fails is dropped; the user prints again
  // Read from stdin, a job has no type CUPS can see: typed as text, every
  // queue renders it (a PDF queue would otherwise print a blank page).
  ChildRun run;
  run.arguments = {"lp", "-o", "document-format=text/plain", "-t", printJobTitle(text)};
  run.input = text;
  run.timeLimitSeconds = timeLimitSeconds_;
  run.captureLimit = kLpMessageLimit;
  run.giveUp = giveUp_;
  const ChildOutcome outcome = runChild(run);
  if (outcome.timedOut) {
    throw PlatformFailure("lp: no answer from the print system; the job was cancelled");
  }
  if (outcome.gaveUp) throw PlatformFailure("lp: stopped; the job was cancelled");
  // lp's own status decides: a helper it left behind holding its output
  // open does not make an accepted job a failure.
  if (WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0) return;
  std::string message = firstLine(outcome.errors);
  if (message.empty()) {
    if (WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 127) {
      message = "lp: command not found";
    } else if (WIFEXITED(outcome.status)) {
      message = "lp: failed with status " + std::to_string(WEXITSTATUS(outcome.status));
    } else if (WIFSIGNALED(outcome.status)) {
      message = "lp: ended by signal " + std::to_string(WTERMSIG(outcome.status));
    } else {
      message = "lp: failed";
    }
  }
  throw PlatformFailure(message);
}

}  // namespace galo
