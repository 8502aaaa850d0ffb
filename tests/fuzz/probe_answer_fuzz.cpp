// The terminal's answers to the probe, through the key decoder that takes
// them out of the keys. Two kinds of input:
// - any bytes, split and timed as the input says: every cell size noted is
//   one a font can have, every key is one a PC keyboard could give, and
//   nothing waits for ever;
// - an answer of the kinds terminals send (attributes, a cell size, ESC / Z,
//   DCS, OSC, APC, each with contents from the input), split where the input
//   says and each piece up to 150 ms after the last while the answer is
//   awaited: no key at all comes of it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/terminal/key_decoder.h"
#include "host/terminal/terminal_abilities.h"

namespace {

void checkKeysAndAnswers(const galo::KeyDecoder& decoder, const std::vector<std::string>& keys) {
  const galo::ProbeAnswers& answers = decoder.answers();
  if ((answers.cellWidth != 0 || answers.cellHeight != 0) &&
      !galo::plausibleCellSize(answers.cellWidth, answers.cellHeight)) {
    std::abort();
  }
  for (const std::string& key : keys) {
    if (key.empty() || key.size() > 2) std::abort();
    if (key.size() == 2 && key[0] != '\0') std::abort();
  }
}

void anyBytes(const uint8_t* data, size_t size) {
  galo::KeyDecoder decoder;
  if (size > 0 && (data[0] & 1) != 0) decoder.awaitAnswers(0);
  std::vector<std::string> keys;
  int64_t now = 0;
  size_t i = 1;
  // Each chunk: one control byte (length and delay), then that many bytes.
  while (i < size) {
    const uint8_t control = data[i++];
    const size_t length = std::min<size_t>(control & 0x0F, size - i);
    now += static_cast<int64_t>(control >> 4) * 10'000'000;  // 0-150 ms later
    decoder.feed(std::string_view(reinterpret_cast<const char*>(data + i), length), now, keys);
    i += length;
  }
  now = std::max(now, galo::KeyDecoder::kAnswerWaitNanoseconds);
  decoder.feed({}, now + 1'000'000'000, keys);
  if (decoder.pending()) std::abort();  // a full second later nothing may wait
  decoder.finish(keys);
  checkKeysAndAnswers(decoder, keys);

  // The reader alone, on the whole input as one sequence's parameters.
  if (size > 1) {
    galo::ProbeAnswers answers;
    galo::readProbeAnswer(std::string_view(reinterpret_cast<const char*>(data), size - 1),
                          static_cast<char>(data[size - 1]), answers);
    if ((answers.cellWidth != 0 || answers.cellHeight != 0) &&
        !galo::plausibleCellSize(answers.cellWidth, answers.cellHeight)) {
      std::abort();
    }
  }
}

// Contents for a sequence: digits and semicolons, or text that cannot end
// the string it stands in.
std::string parametersOf(const uint8_t* data, size_t size) {
  std::string out;
  for (size_t i = 0; i < size; ++i) out.push_back(data[i] % 11 == 10 ? ';' : '0' + data[i] % 11);
  return out;
}
std::string stringContentsOf(const uint8_t* data, size_t size) {
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c != '\x1b' && c != '\x07' && c != '\x18' && c != '\x1a') out.push_back(c);
  }
  return out;
}

void splitAnswer(const uint8_t* data, size_t size) {
  if (size < 3) return;
  const uint8_t kind = data[0];
  const size_t contentSize = std::min<size_t>(data[1], size - 2) / 2;
  const uint8_t* content = data + 2;
  const uint8_t* splits = content + contentSize;
  const size_t splitCount = size - 2 - contentSize;
  std::string answer;
  switch (kind % 6) {
    case 0:
      answer = "\x1b[?" + parametersOf(content, contentSize) + "c";
      break;
    case 1:
      answer = "\x1b[6;" + parametersOf(content, contentSize) + "t";
      break;
    case 2:
      answer = "\x1b/Z";
      break;
    case 3:
      answer = "\x1bP" + stringContentsOf(content, contentSize) + "\x1b\\";
      break;
    case 4:
      answer = "\x1b]" + stringContentsOf(content, contentSize) + "\x07";
      break;
    default:
      answer = "\x1b_" + stringContentsOf(content, contentSize) + "\x1b\\";
      break;
  }
  galo::KeyDecoder decoder;
  decoder.awaitAnswers(0);
  std::vector<std::string> keys;
  int64_t now = 0;
  size_t at = 0;
  for (size_t k = 0; k < splitCount && at < answer.size(); ++k) {
    const size_t length = std::min<size_t>(splits[k] & 0x0F, answer.size() - at);
    decoder.feed(std::string_view(answer).substr(at, length), now, keys);
    at += length;
    now += static_cast<int64_t>(splits[k] >> 4) * 10'000'000;
    if (now >= galo::KeyDecoder::kAnswerWaitNanoseconds) return;  // no longer awaited
  }
  decoder.feed(std::string_view(answer).substr(at), now, keys);
  decoder.feed({}, now + galo::KeyDecoder::kAnswerWaitNanoseconds, keys);
  decoder.finish(keys);
  if (!keys.empty()) std::abort();  // the answer came out as keys
  checkKeysAndAnswers(decoder, keys);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  anyBytes(data, size);
  if (size > 0) splitAnswer(data + 1, size - 1);
  return 0;
}
