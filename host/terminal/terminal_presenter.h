#pragma once
// Shows the emulated screen in the user's terminal with ECMA-48 sequences.
//
// Before the program first clears the screen, its text is written at the
// terminal's cursor like any console program's output. From the first clear
// on, the program owns an 80 x 25 grid at the terminal's top left, redrawn
// cell by cell where it changed. The graphics modes, when no window can show
// them, become a picture at the terminal's top left: pixels where the
// terminal has an image protocol (sixel and kitty's of our own, iTerm2's
// through Chafa), block symbols otherwise (through Chafa).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/chafa_picture.h"
#include "host/terminal/kitty_picture.h"
#include "host/terminal/sixel_picture.h"
#include "host/terminal/terminal.h"
#include "host/terminal/terminal_abilities.h"
#include "host/terminal/terminal_colours.h"
#include "platform/presenter.h"

namespace galo {

class TerminalPresenter final : public Presenter {
 public:
  // picture: how the graphics modes are shown; probedCell: a cell's size
  // in pixels as the terminal answered it, for terminals that do not tell
  // it with their size.
  TerminalPresenter(TerminalPort& port, ColourDepth depth,
                    PictureKind picture = PictureKind::Symbols, CellSize probedCell = {});

  // Where the picture is known only once the terminal has answered the
  // probe: chooser is asked, on the thread that draws, just before the
  // first graphics screen is drawn, and its choice replaces the one given
  // to the constructor.
  struct PictureChoice {
    PictureKind kind = PictureKind::Symbols;
    CellSize cell{0, 0};
  };
  using PictureChooser = std::function<PictureChoice()>;
  void choosePictureLater(PictureChooser chooser);

  void refresh(const Display& display) override;
  void finish(const Display& display) override;
  bool needsRefresh() const override { return port_.redrawRequested(); }
  // While a picture is shown during a timed test: a pixel picture at most
  // 4 times a second, symbols 10 times, and less often still when the
  // pictures written so far would have the terminal read more than
  // kBusyBytesPerSecond, or when one is so costly to make and write that
  // it would take more than one part in kBusyCostShare of the test's time
  // from the program.
  int64_t busyRefreshIntervalNanoseconds() const override;
  static constexpr double kBusyBytesPerSecond = 250'000;
  static constexpr int64_t kBusyCostShare = 50;
  // A picture is still drawn at least this often, however much it costs.
  static constexpr int64_t kLongestBusyInterval = 5'000'000'000;
  // A storm of resizes is drawn anew at most once in this time: the busy
  // pace, at least kShortestRedrawInterval, so that neither the terminal's
  // byte budget nor a timed test's share is broken by resizing.
  int64_t redrawIntervalNanoseconds() const override;
  static constexpr int64_t kShortestRedrawInterval = 100'000'000;

  // The clock, in nanoseconds, that times what a picture costs; the real
  // steady clock unless a test hands in its own.
  using CostClock = std::function<int64_t()>;
  void setCostClock(CostClock clock) { costClock_ = std::move(clock); }

  // Gives the terminal back without drawing anything new: colours reset,
  // the cursor shown and placed below what is on the screen.
  void leave();

  // A failure's message, written as text over the top row of a picture
  // made of symbols (where the chart's strip is too small to read); empty
  // for none. Shown from the next refresh on.
  void setNote(std::string_view note);

  // The one-line request shown while the terminal is smaller than 80 x 25.
  static std::string smallTerminalNotice(TerminalSize size);

 private:
  enum class Showing { Nothing, Teletype, Grid, Picture, Notice };
  static constexpr std::string_view kResetColours = "\x1b[0m";
  // The colours of one cell as the terminal shows them; a colour is a PC
  // colour number (0-15) or, with bit 24 set, a 24-bit RGB value.
  struct Ink {
    uint32_t foreground = 0;
    uint32_t background = 0;
    bool blink = false;
    bool operator==(const Ink&) const = default;
  };

  void writeTeletype(const Display& display, std::string& out);
  void drawGrid(const Display& display, std::string& out);
  // True when it made the picture anew.
  bool drawPicture(const Display& display, std::string& out);
  CellSize cellSize() const;
  // The bytes that take a pixel picture off the screen where clearing the
  // screen leaves it (kitty keeps its images).
  void clearImages(std::string& out);
  void showNotice(std::string& out);
  void writeFinalLines(const Display& display);
  void drawNote(std::string& out);
  void clearTerminal(std::string& out);
  void moveTo(std::string& out, int row, int column);
  void setInk(std::string& out, const Ink& ink);
  void setCursorVisible(std::string& out, bool visible);
  void advanceCursor();
  void noteLeavingRow(int row);
  int lastGridRowInUse() const;
  int lastGridRowKept() const;

  TerminalPort& port_;
  ColourDepth depth_;
  Showing showing_ = Showing::Nothing;
  bool sizeKnown_ = false;
  TerminalSize size_;
  bool tookOver_ = false;
  // What the terminal shows of the grid: code | attribute << 8 per cell,
  // kUnknown where it must be drawn anew.
  std::vector<uint32_t> shownCells_;
  // What it shows of the picture: its rows as written, or the one image.
  std::optional<ChafaPicture> picture_;
  PictureChooser chooser_;
  SixelPicture sixel_;
  KittyPicture kitty_;
  CellSize probedCell_;
  std::vector<std::string> shownPicture_;
  PictureLayout pictureLayout_;
  int pictureMode_ = -1;
  uint64_t pictureChange_ = 0;
  bool pictureCurrent_ = false;
  std::size_t lastPictureBytes_ = 0;
  CostClock costClock_;
  int64_t lastPictureCost_ = 0;
  // The byte budget as a bucket: when the last picture began, and when
  // every picture's bytes so far are paid for at kBusyBytesPerSecond.
  int64_t lastPictureAt_ = 0;
  int64_t budgetFreeAt_ = 0;
  // The terminal's own state, as far as this presenter knows it.
  bool cursorKnown_ = false;
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  bool inkKnown_ = false;
  Ink ink_;
  int cursorShown_ = -1;   // -1 unknown, 0 hidden, 1 shown
  int leavingRow_ = -1;    // the row the leaving bytes were made for
  int gridCursorRow_ = 1;  // the emulated cursor's row at the last grid refresh
  // The note to show over the picture, and what the terminal shows of it.
  std::string note_;
  std::string noteShown_;
  bool noteDrawn_ = false;
};

}  // namespace galo
