#include "host/system/large_pages.h"

#include <sys/mman.h>

#include "platform/display/pixel_memory.h"

namespace galo {

void adviseLargePages(void* start, std::size_t bytes) {
  // Advice only: a refusal leaves ordinary pages, which work as before.
  [[maybe_unused]] const int refused = ::madvise(start, bytes, MADV_HUGEPAGE);
}

void useLargePagesForPixels() {
  setLargePageAdvice(adviseLargePages);
}

}  // namespace galo
