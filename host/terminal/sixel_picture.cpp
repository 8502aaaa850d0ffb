#include "host/terminal/sixel_picture.h"

#include <algorithm>
#include <cstdlib>

#include "host/terminal/picture_scaling.h"
#include "platform/display/display.h"

namespace galo {
namespace {

constexpr int kBand = 6;

// xterm widens a percentage to X's 16-bit colour as p * 65535 / 100
// (truncated), and a 24-bit screen keeps the top 8 bits of that: measured
// on Debian's xterm 379 under Xvfb, 1 % shows as 2, 33 % as 84, 66 % as 168.
// A percentage has 101 steps for 256 levels, so most levels cannot be
// shown exactly at all (0x55 and 0xAA of the PC's colours among them):
// each level gets the percentage whose level in xterm is the nearest (one
// level off at most), and of two as near the one nearer to level / 2.55,
// which suits a terminal that rounds percentages the plain way too.
constexpr uint8_t xtermLevel(int percent) {
  return static_cast<uint8_t>((percent * 65535 / 100) >> 8);
}

constexpr std::array<uint8_t, 256> makePercents() {
  std::array<uint8_t, 256> percents{};
  for (int level = 0; level < 256; ++level) {
    int best = 0;
    for (int percent = 1; percent <= 100; ++percent) {
      const int off = xtermLevel(percent) - level;
      const int bestOff = xtermLevel(best) - level;
      const int offAbs = off < 0 ? -off : off;
      const int bestAbs = bestOff < 0 ? -bestOff : bestOff;
      const int scaled = percent * 255 - level * 100;
      const int bestScaled = best * 255 - level * 100;
      if (offAbs < bestAbs ||
          (offAbs == bestAbs &&
           (scaled < 0 ? -scaled : scaled) < (bestScaled < 0 ? -bestScaled : bestScaled))) {
        best = percent;
      }
    }
    percents[static_cast<std::size_t>(level)] = static_cast<uint8_t>(best);
  }
  return percents;
}

constexpr std::array<uint8_t, 256> kPercents = makePercents();

void appendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

// count copies of one sixel; from four on, a repeat is shorter.
void appendRun(std::string& out, char sixel, int count) {
  if (count > 3) {
    out.push_back('!');
    appendNumber(out, count);
    out.push_back(sixel);
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

}  // namespace

int sixelPercentOf(uint8_t level) {
  return kPercents[level];
}

uint8_t xtermLevelOfPercent(int percent) {
  return xtermLevel(std::clamp(percent, 0, 100));
}

namespace {

// A channel level rounded to the nearest multiple of step, at most 255.
uint8_t quantised(uint8_t level, int step) {
  return static_cast<uint8_t>(std::min((level + step / 2) / step * step, 255));
}

uint32_t keyOf(const Rgb& rgb, int step) {
  return static_cast<uint32_t>(quantised(rgb.r, step)) << 16 |
         static_cast<uint32_t>(quantised(rgb.g, step)) << 8 | quantised(rgb.b, step);
}

}  // namespace

std::string SixelPicture::draw(const Display& display, int width, int height) {
  std::string out;
  step_ = 0;
  const int sourceWidth = display.pixelWidth();
  const int sourceHeight = display.pixelHeight();
  if (width < 1 || height < 1 || sourceWidth < 1 || sourceHeight < 1) return out;
  width = std::min(width, kLargestPictureSide);
  height = std::min(height, kLargestPictureSide);
  if (pictureIsAveraged(display, width, height)) {
    averageIntoRegisters(display, width, height);
    encode(out, averaged_.data(), width, height, width, height, averagedPercents_);
    return out;
  }
  Percents percents{};
  for (int index = 0; index < 256; ++index) {
    const Rgb& rgb = colourOfPixel(display, static_cast<uint8_t>(index));
    percents[static_cast<std::size_t>(index)] = {static_cast<uint8_t>(sixelPercentOf(rgb.r)),
                                                 static_cast<uint8_t>(sixelPercentOf(rgb.g)),
                                                 static_cast<uint8_t>(sixelPercentOf(rgb.b))};
  }
  encode(out, display.pixels().data(), sourceWidth, sourceHeight, width, height, percents);
  return out;
}

void SixelPicture::averageIntoRegisters(const Display& display, int width, int height) {
  averageFramebuffer(display, width, height, averages_);
  seen_.resize((std::size_t{1} << 24) / 64);
  const auto mark = [&](uint32_t key) {
    uint64_t& word = seen_[key / 64];
    const uint64_t bit = uint64_t{1} << (key % 64);
    const bool fresh = (word & bit) == 0;
    word |= bit;
    return fresh;
  };
  const auto unmarkAll = [&](int step) {
    for (const Rgb& rgb : averages_) seen_[keyOf(rgb, step) / 64] = 0;
  };
  // The finest step whose colours fit the registers: a step of 64 leaves
  // 5 levels a channel, 125 colours, so the search always ends.
  int step = 1;
  for (;; step *= 2) {
    int colours = 0;
    for (const Rgb& rgb : averages_) {
      if (mark(keyOf(rgb, step)) && ++colours > kRegisters) break;
    }
    if (colours <= kRegisters) break;
    unmarkAll(step);
  }
  // The colours in order, one register each; then every pixel its register.
  std::vector<uint32_t> keys;
  for (std::size_t word = 0; word < seen_.size(); ++word) {
    for (uint64_t bits = seen_[word]; bits != 0; bits &= bits - 1) {
      keys.push_back(
          static_cast<uint32_t>(word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))));
    }
  }
  unmarkAll(step);
  for (std::size_t n = 0; n < keys.size(); ++n) {
    averagedPercents_[n] = {
        static_cast<uint8_t>(sixelPercentOf(static_cast<uint8_t>(keys[n] >> 16))),
        static_cast<uint8_t>(sixelPercentOf(static_cast<uint8_t>(keys[n] >> 8))),
        static_cast<uint8_t>(sixelPercentOf(static_cast<uint8_t>(keys[n])))};
  }
  averaged_.resize(averages_.size());
  for (std::size_t at = 0; at < averages_.size(); ++at) {
    const auto found = std::lower_bound(keys.begin(), keys.end(), keyOf(averages_[at], step));
    averaged_[at] = static_cast<uint8_t>(found - keys.begin());
  }
  step_ = step;
}

void SixelPicture::encode(std::string& out, const uint8_t* pixels, int sourceWidth,
                          int sourceHeight, int width, int height, const Percents& percents) {
  const auto sourceRow = [&](int y) {
    return pixels + static_cast<std::ptrdiff_t>(int64_t{y} * sourceHeight / height) * sourceWidth;
  };

  runSource_.clear();
  runStart_.clear();
  for (int x = 0; x < width; ++x) {
    const auto source = static_cast<int>(int64_t{x} * sourceWidth / width);
    if (runSource_.empty() || runSource_.back() != source) {
      runSource_.push_back(source);
      runStart_.push_back(x);
    }
  }
  const auto runs = static_cast<int>(runSource_.size());
  runStart_.push_back(width);

  // The colours the picture shows, numbered from 0 in the palette's order.
  std::array<bool, 256> used{};
  const uint8_t* previous = nullptr;
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = sourceRow(y);
    if (line == previous) continue;
    previous = line;
    for (int run = 0; run < runs; ++run)
      used[line[runSource_[static_cast<std::size_t>(run)]]] = true;
  }
  // A background of its own (the second parameter 0, not 1), so that
  // nothing under the picture could show through; raster attributes:
  // square pixels and the image's exact size. Then one register for each
  // colour, in percent of red, green and blue.
  out += "\x1bP0;0;0q\"1;1;";
  appendNumber(out, width);
  out.push_back(';');
  appendNumber(out, height);
  int registers = 0;
  for (int index = 0; index < 256; ++index) {
    if (!used[static_cast<std::size_t>(index)]) continue;
    register_[static_cast<std::size_t>(index)] = registers;
    const std::array<uint8_t, 3>& percent = percents[static_cast<std::size_t>(index)];
    out.push_back('#');
    appendNumber(out, registers);
    out += ";2;";
    appendNumber(out, percent[0]);
    out.push_back(';');
    appendNumber(out, percent[1]);
    out.push_back(';');
    appendNumber(out, percent[2]);
    ++registers;
  }
  // Every band leaves bits_ all zero behind it, and inBand_ false; a draw
  // cut short (out of memory) leaves them to be cleared.
  if (!clean_ || bits_.size() != static_cast<std::size_t>(256 * runs)) {
    bits_.assign(static_cast<std::size_t>(256 * runs), 0);
    inBand_.fill(false);
  }
  clean_ = false;
  std::vector<int> bandColours;
  bandColours.reserve(256);
  for (int top = 0; top < height; top += kBand) {
    // The band's framebuffer rows, each with the sixel bits it fills (two
    // or more at a scale above 1).
    const uint8_t* lines[kBand];
    int masks[kBand];
    int distinct = 0;
    for (int row = 0; row < kBand && top + row < height; ++row) {
      const uint8_t* line = sourceRow(top + row);
      if (distinct > 0 && lines[distinct - 1] == line) {
        masks[distinct - 1] |= 1 << row;
      } else {
        lines[distinct] = line;
        masks[distinct] = 1 << row;
        ++distinct;
      }
    }
    bandColours.clear();
    for (int run = 0; run < runs; ++run) {
      const int source = runSource_[static_cast<std::size_t>(run)];
      for (int row = 0; row < distinct; ++row) {
        const uint8_t colour = lines[row][source];
        uint8_t& bits = bits_[static_cast<std::size_t>(colour * runs + run)];
        if (!inBand_[colour]) {
          inBand_[colour] = true;
          bandColours.push_back(colour);
          first_[colour] = run;
        }
        bits = static_cast<uint8_t>(bits | masks[row]);
        last_[colour] = run;
      }
    }
    std::sort(bandColours.begin(), bandColours.end());
    bool firstColour = true;
    for (const int colour : bandColours) {
      if (!firstColour) out.push_back('$');
      firstColour = false;
      out.push_back('#');
      appendNumber(out, register_[static_cast<std::size_t>(colour)]);
      uint8_t* row = bits_.data() + static_cast<std::ptrdiff_t>(colour) * runs;
      const int from = first_[static_cast<std::size_t>(colour)];
      const int to = last_[static_cast<std::size_t>(colour)];
      char sixel = '?';
      int count = runStart_[static_cast<std::size_t>(from)];
      for (int run = from; run <= to; ++run) {
        const auto next = static_cast<char>('?' + row[run]);
        const int length =
            runStart_[static_cast<std::size_t>(run) + 1] - runStart_[static_cast<std::size_t>(run)];
        if (next == sixel) {
          count += length;
        } else {
          appendRun(out, sixel, count);
          sixel = next;
          count = length;
        }
        row[run] = 0;
      }
      appendRun(out, sixel, count);
      inBand_[static_cast<std::size_t>(colour)] = false;
    }
    if (top + kBand < height) out.push_back('-');
  }
  out += "\x1b\\";
  clean_ = true;
}

}  // namespace galo
