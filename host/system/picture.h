#pragma once
// Pictures of the screen as PNG files: for the user (F12) and for tests
// that want to look at a failing screen. Failures are told in the words of
// the texts given.
#include <string>

#include "platform/file_texts.h"

namespace galo {

class Display;

// The current screen as the bytes of a palette PNG (see savePicture).
std::string pictureBytes(const Display& display, const FileTexts& texts = {});

// Writes the current screen to `path` as a palette PNG: a graphics mode at
// its own size in its palette's colours, the text mode as 640 x 400 drawn
// with the 8 x 16 glyphs in the cells' attribute colours. Throws
// PlatformFailure when the file cannot be written; the previous file stays
// as it was. The path is written by what it names (see output_file.h).
void savePicture(const Display& display, const std::string& path, const FileTexts& texts = {});

// Saves the screen as GALO0001.PNG, GALO0002.PNG, ... in `folder`, taking
// the first free number (an existing picture is never overwritten), and
// returns the path written. Throws PlatformFailure on failure.
std::string saveNextPicture(const Display& display, const std::string& folder = ".",
                            const FileTexts& texts = {});

}  // namespace galo
