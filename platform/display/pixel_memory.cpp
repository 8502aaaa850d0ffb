/*
 * Serves small pixel buffers from operator new and large ones from page-aligned memory, announced
 * to the host's hook if one is set.
 */
#include "platform/display/pixel_memory.h"

#include <cstdlib>

namespace galo {
namespace {

std::atomic<LargePageAdvice> largePageAdvice{nullptr};

// Rounded up because aligned_alloc wants a multiple of the alignment: 307200 bytes take 2097152.
std::size_t largeRoom(std::size_t bytes) {
  return (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
}

}  // namespace

void setLargePageAdvice(LargePageAdvice advice) {
  largePageAdvice.store(advice);
}

void* allocatePixels(std::size_t bytes) {
  if (bytes < kLargePixelBuffer) return ::operator new(bytes);
  const std::size_t room = largeRoom(bytes);
  void* pixels = std::aligned_alloc(kLargePageBytes, room);
  if (pixels == nullptr) throw std::bad_alloc();
  if (const LargePageAdvice advise = largePageAdvice.load()) advise(pixels, room);
  return pixels;
}

// `bytes` must be the size first requested, as it alone picks the matching release.
void freePixels(void* pixels, std::size_t bytes) {
  if (bytes < kLargePixelBuffer) {
    ::operator delete(pixels);
  } else {
    std::free(pixels);
  }
}

}  // namespace galo
