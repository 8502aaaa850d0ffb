#include "host/null_presenter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/terminal/terminal.h"
#include "platform/cp437.h"
#include "platform/display/display.h"
#include "platform/platform_failure.h"

namespace galo {

void NullPresenter::finish(const Display& display) {
  std::string out;
  int lastRow = 0;
  std::vector<std::string> rows;
  for (int row = 1; row <= Display::kTextModeRows; ++row) {
    std::string line;
    for (int column = 1; column <= Display::kTextModeColumns; ++column) {
      line.push_back(static_cast<char>(display.cell(row, column).code));
    }
    const std::size_t end = line.find_last_not_of(std::string_view(" \0", 2));
    line.erase(end == std::string::npos ? 0 : end + 1);
    if (!line.empty()) lastRow = row;
    rows.push_back(std::move(line));
  }
  for (int row = 0; row < lastRow; ++row) {
    out += cp437ToUtf8(rows[static_cast<std::size_t>(row)]);
    out.push_back('\n');
  }
  // The screen's text is what a scripted run is for: an output that
  // refuses it (a full disk, a reader that has gone, a closed stream) is a
  // failure the program reports, not something to drop quietly.
  if (!writeAllBytes(STDOUT_FILENO, out)) {
    throw PlatformFailure(std::string("cannot write to standard output: ") + std::strerror(errno));
  }
}

}  // namespace galo
