#pragma once
// A failure of the printer or the report file, shown on a chart without
// hiding anything the user is reading: a red strip over the top 16 pixel
// rows (the frame's top edge and the banner), which gives the picture back
// when it is cleared. The results and the chart stay as they were, so the
// user can try again.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/session.h"
#include "platform/display/display.h"
#include "platform/pc_colour.h"
#include "report/report.h"

namespace galo {

class ChartMessage {
 public:
  // Shows the message in one line, cut to fit the screen.
  void show(Display& display, std::string_view message);
  // Puts back what the strip covered, if a message is shown.
  void clear(Display& display);
  bool shown() const { return shown_; }

  static constexpr int kStripHeight = 16;  // one row of graphics text
  static constexpr int16_t kStripColour = PcColour::Red;
  static constexpr int16_t kTextColour = PcColour::White;

 private:
  std::vector<uint8_t> saved_;
  bool shown_ = false;
};

// Writes a report and returns an empty text, or the platform's message
// when the printer or the report file fails.
std::string tryWriteReport(Session& session, ReportKind kind);

// Writes a report from a chart that is on screen: a failure shows its
// message, a later success takes it away again.
void writeReportOnChart(Session& session, ReportKind kind, ChartMessage& message);

// Shows a failure on the chart, and tells the machine of it, so that a
// failure nobody could see still reaches the user as the program ends.
void showFailureOnChart(Session& session, ChartMessage& message, const std::string& failure);

}  // namespace galo
