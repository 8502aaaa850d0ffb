#pragma once
// Large pages for the emulated PC's video memory (see
// platform/display/pixel_memory.h): the system call the platform leaves to
// the host.
#include <cstddef>

namespace galo {

// Asks Linux to back the range with transparent huge pages. Where the
// system grants none (they are off, or memory is short) nothing changes.
void adviseLargePages(void* start, std::size_t bytes);

// Large pages for the video memory of the program and of its yardsticks,
// from now on.
void useLargePagesForPixels();

}  // namespace galo
