#include "host/terminal/terminal_abilities.h"

#include <chafa.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>
#include <vector>

#include "host/terminal/terminal.h"

namespace galo {
namespace {

constexpr char kEsc = '\x1b';
// The cell size in pixels (CSI 16 t), then the primary device attributes
// (CSI c), which every terminal since the VT100 answers: its answer comes
// last and ends the wait.
constexpr std::string_view kProbe = "\x1b[16t\x1b[c";
// A sequence longer than this is not an answer of ours.
constexpr std::size_t kLongestAnswer = 64;

std::vector<int> numbersOf(std::string_view parameters) {
  std::vector<int> numbers{0};
  for (char c : parameters) {
    if (c >= '0' && c <= '9') {
      if (numbers.back() < 100'000) numbers.back() = numbers.back() * 10 + (c - '0');
    } else if (c == ';') {
      numbers.push_back(0);
    }
  }
  return numbers;
}

int64_t nowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::optional<PictureKind> pictureKindFromSetting(const char* value) {
  const std::string_view setting(value == nullptr ? "" : value);
  if (setting == "sixel") return PictureKind::Sixel;
  if (setting == "kitty") return PictureKind::Kitty;
  if (setting == "iterm") return PictureKind::Iterm;
  if (setting == "symbols") return PictureKind::Symbols;
  if (setting == "none") return PictureKind::None;
  return std::nullopt;
}

bool takeProbeAnswers(std::string& pending, ProbeAnswers& answers) {
  bool done = false;
  std::size_t i = 0;
  while (i < pending.size()) {
    if (pending[i] != kEsc) {
      answers.typed.push_back(pending[i++]);
      continue;
    }
    if (i + 1 >= pending.size()) break;  // the rest may still come
    if (pending[i + 1] != '[') {
      answers.typed.push_back(pending[i++]);
      continue;
    }
    std::size_t end = i + 2;
    while (end < pending.size() && (pending[end] < 0x40 || pending[end] > 0x7E)) ++end;
    if (end >= pending.size()) {
      if (pending.size() - i <= kLongestAnswer) break;
      answers.typed.append(pending, i, 2);  // noise: leave it to the keys
      i += 2;
      continue;
    }
    const std::string_view parameters = std::string_view(pending).substr(i + 2, end - i - 2);
    const char final = pending[end];
    if (final == 'c' && !parameters.empty() && parameters[0] == '?') {
      answers.answered = true;
      const std::vector<int> attributes = numbersOf(parameters.substr(1));
      // The first number is the terminal's class; the rest are features.
      for (std::size_t k = 1; k < attributes.size(); ++k) {
        if (attributes[k] == 4) answers.sixel = true;
      }
      done = true;
    } else if (final == 't' && numbersOf(parameters).size() == 3 && numbersOf(parameters)[0] == 6) {
      const std::vector<int> size = numbersOf(parameters);
      answers.cellHeight = size[1];
      answers.cellWidth = size[2];
    } else {
      answers.typed.append(pending, i, end + 1 - i);  // a key such as an arrow
    }
    i = end + 1;
  }
  pending.erase(0, i);
  return done;
}

PictureKind pictureKindFor(char** environment, const ProbeAnswers& answers) {
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environment);
  PictureKind kind = PictureKind::Symbols;
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
    kind = PictureKind::Kitty;
  } else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS) || answers.sixel) {
    kind = PictureKind::Sixel;
  } else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) {
    kind = PictureKind::Iterm;
  }
  chafa_term_info_unref(info);
  // A terminal that says nothing of sixel although the database expects
  // it (a multiplexer in between that passes no images, say) gets what it
  // said it can show.
  if (kind == PictureKind::Sixel && answers.answered && !answers.sixel) {
    kind = PictureKind::Symbols;
  }
  if (answers.asked && !answers.answered) kind = PictureKind::Symbols;
  return kind;
}

TerminalAbilities probeTerminal(int inputFd, int outputFd, const char* setting,
                                char** environment) {
  TerminalAbilities abilities;
  const std::optional<PictureKind> chosen = pictureKindFromSetting(setting);
  if (chosen == PictureKind::Symbols || chosen == PictureKind::None) {
    abilities.picture = *chosen;
    return abilities;
  }
  if (isatty(inputFd) == 1 && isatty(outputFd) == 1 && writeAllBytes(outputFd, kProbe)) {
    abilities.answers.asked = true;
    const int64_t deadline = nowMilliseconds() + kProbeMilliseconds;
    std::string pending;
    bool done = false;
    while (!done) {
      const int64_t left = deadline - nowMilliseconds();
      if (left <= 0) break;
      pollfd request{inputFd, POLLIN, 0};
      const int ready = poll(&request, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || (request.revents & POLLIN) == 0) break;
      char bytes[256];
      const ssize_t count = read(inputFd, bytes, sizeof bytes);
      if (count <= 0) break;
      pending.append(bytes, static_cast<std::size_t>(count));
      done = takeProbeAnswers(pending, abilities.answers);
    }
    // Half an answer that ran out of time is not a key either.
    if (pending.empty() || pending[0] != kEsc) abilities.answers.typed += pending;
  }
  abilities.picture = chosen.value_or(pictureKindFor(environment, abilities.answers));
  return abilities;
}

}  // namespace galo
