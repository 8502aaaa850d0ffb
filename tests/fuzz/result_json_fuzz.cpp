// Arbitrary bytes as a results file: the reader either refuses them with
// its own error or gives results that hold only what a real run can hold,
// that write back to the same results, and that compare and print without
// a single control character.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editions/edition.h"
#include "results/result_json.h"
#include "results/results_table.h"
#include "results/run_comparison.h"

namespace {

bool hasControl(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string shown = galo::printable(text);
  if (hasControl(shown) || shown.find('\n') != std::string::npos) std::abort();
  if (galo::printable(shown) != shown) std::abort();

  galo::RunResults run;
  try {
    run = galo::resultsFromJson(text, galo::englishEdition().results.resultFile);
  } catch (const galo::ResultFileError&) {
    return 0;
  }
  if (run.repetitions.empty()) std::abort();
  for (const galo::Repetition& repetition : run.repetitions) {
    if (repetition.tests.empty()) std::abort();
    bool seen[21] = {};
    for (const galo::TestResult& t : repetition.tests) {
      if (t.slot < 1 || t.slot > 20 || t.slot == 10 || seen[t.slot]) std::abort();
      seen[t.slot] = true;
      for (double v : {t.elements, t.seconds, t.rate, t.classicScore, t.referenceValue}) {
        if (!std::isfinite(v) || v < 0) std::abort();
      }
    }
  }
  if (galo::resultsFromJson(galo::resultsToJson(run), galo::englishEdition().results.resultFile)
          .repetitions != run.repetitions) {
    std::abort();
  }
  const auto compared = galo::compareRuns({run, run});
  const std::string table =
      galo::comparisonTable(compared, {"a", "b"}, 2, galo::englishEdition().results);
  if (hasControl(table)) std::abort();
  return 0;
}
