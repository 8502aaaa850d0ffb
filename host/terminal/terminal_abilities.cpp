/*
 * Combines the user's setting, the environment and the terminal's replies into one picture kind.
 * TerminalProbe's constructor settles what needs no reply and writes the question; record() later
 * stores replies, and wakes choose() and awaitAnswerBeforeLeaving(), which sleep on the condition
 * variable. mutex_ guards answers_ and showedSymbols_ between threads, while the other fields are
 * set only during construction, so asked() can read without it.
 */
#include "host/terminal/terminal_abilities.h"

#include <chafa.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "host/terminal/terminal.h"

namespace galo {
namespace {

// An empty field counts as 0, so "6;;9" gives {6, 0, 9}. One foreign character empties the whole
// result, which the callers' size checks then treat as nothing told.
std::vector<int> numbersOf(std::string_view parameters) {
  std::vector<int> numbers{0};
  for (char c : parameters) {
    if (c >= '0' && c <= '9') {
      // Further digits are dropped once the number reaches 100000, so it never exceeds 999999 and
      // cannot overflow an int.
      if (numbers.back() < 100'000) numbers.back() = numbers.back() * 10 + (c - '0');
    } else if (c == ';') {
      numbers.push_back(0);
    } else {
      return {};  // not an answer of ours
    }
  }
  return numbers;
}

// The value of NAME in a null-ended NAME=value list; null where unset.
const char* valueOf(char** environment, std::string_view name) {
  for (char** entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    // The '=' test keeps TERM from matching TERM_PROGRAM=x, and the strict size comparison keeps
    // its index inside the string.
    if (variable.size() > name.size() && variable.substr(0, name.size()) == name &&
        variable[name.size()] == '=') {
      return *entry + name.size() + 1;
    }
  }
  return nullptr;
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

bool plausibleCellSize(int width, int height) {
  return width >= 4 && width <= 64 && height >= 6 && height <= 128;
}

bool readProbeAnswer(std::string_view parameters, char final, ProbeAnswers& answers) {
  if (final == 'c' && !parameters.empty() && parameters[0] == '?') {
    answers.answered = true;
    // "?62;4;22" gives {62, 4, 22}, and the 4 sets sixel. A malformed list still counts as an
    // answer but names no features.
    const std::vector<int> attributes = numbersOf(parameters.substr(1));
    // The first number is the terminal's class; the rest are features.
    for (std::size_t k = 1; k < attributes.size(); ++k) {
      if (attributes[k] == 4) answers.sixel = true;
    }
    return true;
  }
  if (final == 't' && parameters.substr(0, 2) == "6;") {
    // The cell's height and width: only a size that a font can have is
    // taken.
    const std::vector<int> size = numbersOf(parameters);
    // Height comes before width: "6;16;8" is a cell 8 wide and 16 high. A rejected size leaves the
    // earlier one in place.
    if (size.size() == 3 && plausibleCellSize(size[2], size[1])) {
      answers.cellHeight = size[1];
      answers.cellWidth = size[2];
    }
    return true;
  }
  return false;
}

PictureKind pictureKindFor(char** environment, const ProbeAnswers& answers) {
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environment);
  PictureKind kind = PictureKind::Symbols;
  // Kitty's protocol wins over sixel, and sixel over iTerm2's. A sixel answer also lifts a
  // terminal that the database knows nothing about.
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
  // Default answers have asked false, so this and the previous downgrade are skipped and the
  // environment alone decides, as pixelsPromised() needs.
  if (answers.asked && !answers.answered) kind = PictureKind::Symbols;
  return kind;
}

bool pixelsPromised(char** environment) {
  if (pictureKindFor(environment, ProbeAnswers{}) != PictureKind::Symbols) return true;
  const char* program = valueOf(environment, "TERM_PROGRAM");
  const char* lcTerminal = valueOf(environment, "LC_TERMINAL");
  return valueOf(environment, "KITTY_WINDOW_ID") != nullptr ||
         valueOf(environment, "WEZTERM_PANE") != nullptr ||
         valueOf(environment, "ITERM_SESSION_ID") != nullptr ||
         (program != nullptr &&
          (std::strcmp(program, "WezTerm") == 0 || std::strcmp(program, "iTerm.app") == 0)) ||
         (lcTerminal != nullptr && std::strcmp(lcTerminal, "iTerm2") == 0);
}

TerminalProbe::TerminalProbe(int inputFd, int outputFd, const char* setting, char** environment)
    : chosen_(pictureKindFromSetting(setting)), environment_(environment) {
  // Leaving here keeps asked_ false, so neither waiting method will wait.
  if (chosen_ == PictureKind::Symbols || chosen_ == PictureKind::None) return;
  promised_ = chosen_.has_value() || pixelsPromised(environment);
  // The order matters: the question is written only after both descriptors prove to be terminals,
  // and a failed write counts as not asked.
  asked_ = isatty(inputFd) == 1 && isatty(outputFd) == 1 && writeAllBytes(outputFd, kProbeQuestion);
  answers_.asked = asked_;
  askedAt_ = std::chrono::steady_clock::now();
}

void TerminalProbe::record(const ProbeAnswers& answers) {
  {
    const std::lock_guard lock(mutex_);
    answers_ = answers;
    // Whether the question went out is known here, so the caller's asked flag is overridden.
    answers_.asked = asked_;
  }
  answered_.notify_all();
}

TerminalProbe::Choice TerminalProbe::choose() {
  std::unique_lock lock(mutex_);
  if (asked_ && promised_) {
    // The predicate covers an answer that came before this call as well as spurious wakeups. A
    // timeout is no error: answered stays false, and pictureKindFor() then falls back to symbols.
    answered_.wait_for(lock, std::chrono::nanoseconds(kAnswerWaitNanoseconds),
                       [this] { return answers_.answered; });
  }
  // A kind set by hand wins even when the terminal stayed silent.
  Choice choice{chosen_.value_or(pictureKindFor(environment_, answers_)), answers_};
  showedSymbols_ = promised_ && choice.picture == PictureKind::Symbols;
  return choice;
}

void TerminalProbe::awaitAnswerBeforeLeaving() {
  std::unique_lock lock(mutex_);
  if (!asked_) return;
  // The deadline counts from the question: 0.3 s after it, at most 0.7 s remain, and once it has
  // passed this returns without sleeping.
  answered_.wait_until(lock, askedAt_ + std::chrono::nanoseconds(kAnswerWaitNanoseconds),
                       [this] { return answers_.answered; });
}

bool TerminalProbe::promisedPixelsButShowedSymbols() const {
  const std::lock_guard lock(mutex_);
  return showedSymbols_;
}

}  // namespace galo
