// Arbitrary byte streams, split at arbitrary places and arriving at
// arbitrary times, through the terminal key decoder: every key it gives is
// one a PC keyboard could give, and nothing is held back for ever.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  galo::KeyDecoder decoder;
  std::vector<std::string> keys;
  int64_t now = 0;
  size_t i = 0;
  // Each chunk: one control byte (length and delay), then that many bytes.
  while (i < size) {
    const uint8_t control = data[i++];
    const size_t length = std::min<size_t>(control & 0x0F, size - i);
    now += static_cast<int64_t>(control >> 4) * 5'000'000;  // 0-75 ms later
    decoder.feed(std::string_view(reinterpret_cast<const char*>(data + i), length), now, keys);
    i += length;
  }
  decoder.feed({}, now + 1'000'000'000, keys);
  if (decoder.pending()) std::abort();  // a full second later nothing may wait
  decoder.finish(keys);
  for (const std::string& key : keys) {
    if (key.empty() || key.size() > 2) std::abort();
    if (key.size() == 2 && key[0] != '\0') std::abort();
  }
  return 0;
}
