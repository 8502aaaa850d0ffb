#pragma once
// Where video memory lives. A screen that fills a good part of the
// processor's second-level cache (640 x 480's 300 KB) draws at a speed that
// depends on where its 4 KB pages happen to fall in that cache, and so the
// points test's rate moved by up to 7 % from one run to the next. Held on
// one 2 MB page where the system grants one, every run gets the same
// placement. The platform makes no system call itself: the host says how
// large pages are asked for, and without it the memory is only aligned.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace galo {

// Asks the system to back [start, start + bytes) with large pages.
using LargePageAdvice = void (*)(void* start, std::size_t bytes);
void setLargePageAdvice(LargePageAdvice advice);

// Buffers from this size up are kept on large pages; smaller ones fit the
// cache wherever they fall.
constexpr std::size_t kLargePixelBuffer = 256 * 1024;
constexpr std::size_t kLargePageBytes = 2 * 1024 * 1024;

void* allocatePixels(std::size_t bytes);
void freePixels(void* pixels, std::size_t bytes);

template <typename T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <typename U>
  PixelAllocator(const PixelAllocator<U>&) {}  // NOLINT: converting, as allocators are
  T* allocate(std::size_t n) { return static_cast<T*>(allocatePixels(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { freePixels(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const PixelAllocator<U>&) const {
    return true;
  }
};

using PixelBuffer = std::vector<uint8_t, PixelAllocator<uint8_t>>;

}  // namespace galo
