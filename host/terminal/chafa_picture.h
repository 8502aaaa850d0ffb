#pragma once
// A graphics mode's framebuffer as the terminal can show it, made by Chafa:
// one image in iTerm2's protocol, or a mosaic of block symbols in the
// terminal's colours. (Sixel is SixelPicture's: Chafa would sample a
// palette for it where the framebuffer has one already; kitty's is
// KittyPicture's, deflated, where Chafa sends raw pixels.)
#include <cstdint>
#include <string>
#include <vector>

#include "host/terminal/terminal.h"
#include "host/terminal/terminal_abilities.h"
#include "host/terminal/terminal_colours.h"

typedef struct ChafaTermInfo ChafaTermInfo;
typedef struct ChafaSymbolMap ChafaSymbolMap;

namespace galo {

class Display;

// A terminal cell's size in pixels.
struct CellSize {
  int width = 8;
  int height = 16;
  bool operator==(const CellSize&) const = default;
};

// Where the picture goes: at the terminal's top left, over columns x rows
// cells, at the 4:3 shape of the PC's monitor. The pixel protocols get a
// picture of width x height pixels, the framebuffer scaled by a whole
// number where that fits; symbols are drawn over the cells alone.
struct PictureLayout {
  int columns = 0;
  int rows = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PictureLayout&) const = default;
};

// As large as the terminal allows: symbols take every row; a pixel picture
// leaves the last row free, so that the terminal never scrolls it.
PictureLayout pictureLayout(PictureKind kind, TerminalSize terminal, CellSize cell,
                            int framebufferWidth, int framebufferHeight);

class ChafaPicture {
 public:
  ChafaPicture(PictureKind kind, ColourDepth depth);
  ~ChafaPicture();
  ChafaPicture(const ChafaPicture&) = delete;
  ChafaPicture& operator=(const ChafaPicture&) = delete;

  PictureKind kind() const { return kind_; }
  // The picture of the display's framebuffer: for symbols one string per
  // row of cells, each to be written from the row's first cell with the
  // colours reset after it; for iTerm2's protocol one string, written at
  // the picture's top-left cell. Nothing for sixel and kitty's.
  std::vector<std::string> draw(const Display& display, const PictureLayout& layout, CellSize cell);

 private:
  PictureKind kind_;
  ColourDepth depth_;
  ChafaTermInfo* termInfo_ = nullptr;
  ChafaSymbolMap* symbols_ = nullptr;
  std::vector<uint8_t> rgba_;
};

}  // namespace galo
