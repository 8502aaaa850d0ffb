#pragma once
// Which picture the terminal can show for the graphics modes: pixels
// through one of the image protocols (sixel, kitty's, iTerm2's) or symbol
// mosaics. Found from Chafa's database of terminals (by the environment:
// TERM, the terminal's own variables) and from the terminal's answers to a
// short probe at start-up; GALO_PICTURE chooses by hand.
#include <cstdint>
#include <optional>
#include <string>

namespace galo {

enum class PictureKind : int16_t { Sixel, Kitty, Iterm, Symbols, None };

// GALO_PICTURE's value: sixel, kitty, iterm, symbols or none; anything
// else (auto, unset, unknown) leaves the choice to the probe.
std::optional<PictureKind> pictureKindFromSetting(const char* value);

// What the terminal said to the probe.
struct ProbeAnswers {
  bool asked = false;     // the probe was written to the terminal
  bool answered = false;  // the primary device attributes came back
  bool sixel = false;     // and they name sixel graphics (attribute 4)
  int cellWidth = 0;      // a cell's size in pixels, when it was told
  int cellHeight = 0;
  // Every other byte read meanwhile, in order: keys the user typed ahead.
  std::string typed;
};

// Takes the answers out of the bytes read so far, moving every other byte
// to answers.typed; a sequence still incomplete stays in pending. True
// once the device attributes (asked for last) have come.
bool takeProbeAnswers(std::string& pending, ProbeAnswers& answers);

// The best picture for the terminal the environment names (a null-ended
// list of NAME=value strings), with what it answered. A terminal that was
// asked and answered nothing in time gets symbols, whatever its name says:
// it is no terminal that knows pixels (a program's pty, a pipe, a link so
// slow that a picture would not be worth its bytes either).
PictureKind pictureKindFor(char** environment, const ProbeAnswers& answers);

struct TerminalAbilities {
  PictureKind picture = PictureKind::Symbols;
  ProbeAnswers answers;
};

// The picture for this terminal. Asks the terminal only when both fds are
// the terminal (a pipe gets no answers and must not lose its bytes), and
// waits for the answers kProbeMilliseconds at most; a late answer is
// dropped by the key decoder, which knows replies from keys.
constexpr int kProbeMilliseconds = 100;
TerminalAbilities probeTerminal(int inputFd, int outputFd, const char* setting, char** environment);

}  // namespace galo
