#include "host/window/window_layout.h"

#include <algorithm>

namespace galo {

WindowLayout layoutPicture(int windowWidth, int windowHeight, int sourceWidth, int sourceHeight) {
  WindowLayout layout;
  layout.sourceWidth = sourceWidth;
  layout.sourceHeight = sourceHeight;
  if (sourceWidth <= 0 || sourceHeight <= 0) return layout;
  // The 4:3 area: the 320 x 200 mode is shown with tall pixels as on the
  // PC's monitor, as nearly as whole-number scales allow.
  int areaWidth = windowWidth;
  int areaHeight = windowWidth * 3 / 4;
  if (areaHeight > windowHeight) {
    areaHeight = windowHeight;
    areaWidth = windowHeight * 4 / 3;
  }
  layout.scaleX = std::max(1, areaWidth / sourceWidth);
  layout.scaleY = std::max(1, areaHeight / sourceHeight);
  layout.x = (windowWidth - layout.width()) / 2;
  layout.y = (windowHeight - layout.height()) / 2;
  return layout;
}

void initialWindowSize(int desktopWidth, int desktopHeight, int& width, int& height) {
  const int scale =
      std::max(1, std::min(desktopWidth * 9 / 10 / 640, desktopHeight * 9 / 10 / 480));
  width = 640 * scale;
  height = 480 * scale;
}

}  // namespace galo
