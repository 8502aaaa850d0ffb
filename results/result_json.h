#pragma once
// Results files in JSON, in the format results/galo_results.schema.json
// describes.
#include <stdexcept>
#include <string>
#include <string_view>

#include "editions/edition.h"
#include "results/run_results.h"

namespace galo {

inline constexpr std::string_view kResultsFormat = "galo-results";
// Version 2 added the run's conditions and the disturbed tests; files of
// version 1 are still read.
inline constexpr int kResultsFormatVersion = 2;

// What is wrong with a file that should hold results, in a few words of the
// edition's: "not a GALO results file", "missing field
// repetitions[0].tests[3].rate".
class ResultFileError : public std::runtime_error {
 public:
  explicit ResultFileError(const std::string& what) : std::runtime_error(what) {}
};

std::string resultsToJson(const RunResults& results);
// Throws ResultFileError, in the words of texts, when the text is not a
// results file this program can read.
RunResults resultsFromJson(std::string_view text, const ResultFileTexts& texts);

}  // namespace galo
