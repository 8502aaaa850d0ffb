#pragma once
// A small world for the text-mode tests: a real display, a virtual clock, a
// recording printer and report files in a temporary folder; keys are pushed
// into the buffer or scripted.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/disk_report_files.h"
#include "platform/machine.h"

namespace galo::testing {

struct TextWorld {
  VirtualClock clock{36000.0, 0.0001};
  RecordingPrinter printer;
  DiskReportFiles files{std::filesystem::temp_directory_path().string()};
  Machine pc{clock, printer, files};
};

// One row of the text screen as UTF-8, so that a test can compare it with
// a picture written in box characters.
inline std::string screenRow(const Display& display, int row) {
  std::string codes;
  for (int column = 1; column <= Display::kTextModeColumns; ++column) {
    codes.push_back(static_cast<char>(display.cell(row, column).code));
  }
  return cp437ToUtf8(codes);
}

inline std::vector<std::string> screenRows(const Display& display) {
  std::vector<std::string> rows;
  for (int row = 1; row <= Display::kTextModeRows; ++row) rows.push_back(screenRow(display, row));
  return rows;
}

inline uint8_t attribute(int16_t foreground, int16_t background) {
  return static_cast<uint8_t>((background & 7) << 4 | (foreground & 15));
}

}  // namespace galo::testing
