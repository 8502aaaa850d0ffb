#pragma once
// Results as CSV (RFC 4180, CR LF line ends): a heading row, then one row
// per test and repetition, each row complete in itself.
#include <string>

#include "results/run_results.h"

namespace galo {

std::string resultsToCsv(const RunResults& results);

}  // namespace galo
