#pragma once
// Where the emulated screen goes in a window of any size: scaled by whole
// numbers, as large as fits the biggest 4:3 area of the window (the shape of
// the PC's monitor), centred, with black bars around it.
namespace galo {

struct WindowLayout {
  int x = 0;  // top-left corner of the picture in the window
  int y = 0;
  int scaleX = 1;  // each source pixel becomes scaleX x scaleY window pixels
  int scaleY = 1;
  int width() const { return sourceWidth * scaleX; }
  int height() const { return sourceHeight * scaleY; }
  int sourceWidth = 0;
  int sourceHeight = 0;
};

WindowLayout layoutPicture(int windowWidth, int windowHeight, int sourceWidth, int sourceHeight);

// The window's first size: the largest whole multiple of 640 x 480 that
// takes at most nine tenths of the desktop, and at least 640 x 480.
void initialWindowSize(int desktopWidth, int desktopHeight, int& width, int& height);

}  // namespace galo
