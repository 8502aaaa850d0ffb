#pragma once
// A graphics mode's framebuffer in RGB at the size a terminal shows it. At
// the framebuffer's size and above, each pixel is repeated (exactly, at a
// whole scale); below it, each picture pixel is the mean colour of the
// framebuffer area it covers, so that thin strokes and the 8-pixel font
// blend into their neighbours instead of losing whole rows and columns.
#include <cstdint>
#include <vector>

#include "platform/display/palette.h"

namespace galo {

class Display;

// No picture is made larger than this in either direction, whatever size
// the terminal says its cells are: a picture beyond it would only cost
// the terminal memory and the link its bytes.
constexpr int kLargestPictureSide = 4096;

// True when a width x height picture of the framebuffer is smaller than
// the framebuffer in either direction, and so is area-averaged.
bool pictureIsAveraged(const Display& display, int width, int height);

// The colour a framebuffer pixel of the display's mode shows.
const Rgb& colourOfPixel(const Display& display, uint8_t index);

// Area-averages the framebuffer to width x height (each between 1 and
// kLargestPictureSide), row by row from the top left, each channel of each
// pixel the exact mean rounded half to even.
void averageFramebuffer(const Display& display, int width, int height, std::vector<Rgb>& out);

// The picture as packed RGB bytes: repeated pixels at or above the
// framebuffer's size, the area average below.
void framebufferPicture(const Display& display, int width, int height, std::vector<uint8_t>& rgb);

}  // namespace galo
