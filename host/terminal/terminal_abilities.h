#pragma once
// Which picture the terminal can show for the graphics modes: pixels
// through one of the image protocols (sixel, kitty's, iTerm2's) or symbol
// mosaics. Found from Chafa's database of terminals (by the environment:
// TERM, the terminal's own variables) and from the terminal's answers to a
// short probe sent at start-up; GALO_PICTURE chooses by hand.
//
// The probe is never waited for at start: the keyboard's decoder takes its
// answers out of the keys whenever they arrive, and only the first graphics
// screen, which needs them, waits for them a moment.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

namespace galo {

enum class PictureKind : int16_t { Sixel, Kitty, Iterm, Symbols, None };

// GALO_PICTURE's value: sixel, kitty, iterm, symbols or none; anything
// else (auto, unset, unknown) leaves the choice to the probe.
std::optional<PictureKind> pictureKindFromSetting(const char* value);

// The cell size in pixels (CSI 16 t), then the primary device attributes
// (CSI c), which every terminal since the VT100 answers: its answer comes
// last.
constexpr std::string_view kProbeQuestion = "\x1b[16t\x1b[c";

// What the terminal said to the probe.
struct ProbeAnswers {
  bool asked = false;     // the probe was written to the terminal
  bool answered = false;  // the primary device attributes came back
  bool sixel = false;     // and they name sixel graphics (attribute 4)
  int cellWidth = 0;      // a cell's size in pixels, when it was told
  int cellHeight = 0;     // and is one that a terminal can have
  bool operator==(const ProbeAnswers&) const = default;
};

// A cell of a real terminal's font: 4-64 pixels wide, 6-128 high. Anything
// else told by a terminal (0, 1, 99999) is a mistake or a lie, and would
// make pictures of no size or of gigabytes.
bool plausibleCellSize(int width, int height);

// Reads one control sequence the terminal sent (CSI, its parameter and
// intermediate bytes, its final byte). True when it is an answer to the
// probe, which is then noted in answers; a cell size that no terminal has
// is not noted.
bool readProbeAnswer(std::string_view parameters, char final, ProbeAnswers& answers);

// The best picture for the terminal the environment names (a null-ended
// list of NAME=value strings), with what it answered. A terminal that was
// asked and answered nothing in time gets symbols, whatever its name says:
// it is no terminal that knows pixels (a program's pty, a pipe, a link so
// slow that a picture would not be worth its bytes either).
PictureKind pictureKindFor(char** environment, const ProbeAnswers& answers);

// Whether TERM, the terminal database or the terminal's own variables
// (kitty's, WezTerm's, iTerm2's) promise pixels.
bool pixelsPromised(char** environment);

// The probe of the process's terminal. Asked at once when both fds are
// the terminal (a pipe gets no answers and must not lose its bytes) and the
// setting leaves something to learn; answered from the keyboard's thread,
// read from the video device's.
class TerminalProbe {
 public:
  // How long the first graphics screen waits for the answer when pixels
  // were promised; a terminal that promised nothing is not waited for.
  static constexpr int64_t kAnswerWaitNanoseconds = 1'000'000'000;

  TerminalProbe(int inputFd, int outputFd, const char* setting, char** environment);
  bool asked() const { return asked_; }

  // What the keyboard's decoder has taken from the answers so far.
  void record(const ProbeAnswers& answers);

  struct Choice {
    PictureKind picture = PictureKind::Symbols;
    ProbeAnswers answers;
  };
  // The picture for the graphics screens, once the answer came or, where
  // pixels were promised, kAnswerWaitNanoseconds after the first call at
  // most.
  Choice choose();
  // Pixels were promised and the graphics screens were shown in symbols:
  // the user may want to choose by hand.
  bool promisedPixelsButShowedSymbols() const;
  // Before the keyboard stops reading: waits for the answer, until
  // kAnswerWaitNanoseconds after the question at most. A run shorter than
  // the terminal's answer (a help text) would otherwise leave the answer
  // to the shell, which reads it as typed keys.
  void awaitAnswerBeforeLeaving();

 private:
  std::optional<PictureKind> chosen_;
  char** environment_;
  bool asked_ = false;
  std::chrono::steady_clock::time_point askedAt_;
  bool promised_ = false;
  mutable std::mutex mutex_;
  std::condition_variable answered_;
  ProbeAnswers answers_;
  bool showedSymbols_ = false;
};

}  // namespace galo
