/*
 * Lays a one-line message over the top rows of a chart and later gives the picture back. show
 * copies the covered pixels before painting and clear writes them back, so the display must keep
 * its size in between. writeReportOnChart turns a platform failure into text and then picks one of
 * the two: text is shown, an empty result clears the strip.
 */
#include "charts/chart_message.h"

#include "platform/cp437.h"
#include "platform/numbers.h"
#include "platform/platform_failure.h"

namespace galo {

void ChartMessage::show(Display& display, std::string_view message) {
  // Restoring first matters when one message replaces another: otherwise the old strip would be
  // saved as the picture.
  clear(display);
  const int width = display.pixelWidth();
  saved_.resize(static_cast<std::size_t>(width * kStripHeight));
  for (int y = 0; y < kStripHeight; ++y) {
    for (int x = 0; x < width; ++x)
      saved_[static_cast<std::size_t>(y * width + x)] = display.pixel(x, y);
  }
  shown_ = true;

  display.drawLine(0, 0, i16(width - 1), i16(kStripHeight - 1), kStripColour, kSolidPattern,
                   LineKind::FilledBox);
  // The system's messages come as UTF-8 (a file name as the user typed
  // it, lp in the user's language); the screen shows code page 437. One
  // blank cell stays on either side and the rest of a long message is cut.
  const std::string text = utf8ToCp437(message);
  // With 80 columns this leaves 78 cells, columns 2 to 79.
  const auto room = static_cast<std::size_t>(display.textColumns() - 2);
  const int16_t foreground = display.foreground();
  const int16_t background = display.background();
  display.locate(1, 2);
  display.setColor(kTextColour, kStripColour);
  display.printText(std::string_view(text).substr(0, room), false);
  display.setColor(foreground, background);
}

void ChartMessage::clear(Display& display) {
  if (!shown_) return;
  shown_ = false;
  const int width = display.pixelWidth();
  for (int y = 0; y < kStripHeight; ++y) {
    for (int x = 0; x < width; ++x) {
      display.setPixel(i16(x), i16(y), saved_[static_cast<std::size_t>(y * width + x)]);
    }
  }
}

std::string tryWriteReport(Session& session, ReportKind kind) {
  // Only PlatformFailure becomes text; any other exception passes through to the caller.
  try {
    writeReport(session, kind);
  } catch (const PlatformFailure& failure) {
    return failure.what();
  }
  return {};
}

void showFailureOnChart(Session& session, ChartMessage& message, const std::string& failure) {
  message.show(session.pc.display, failure);
  session.pc.showFailureNote(failure);
  session.pc.noteFailure(failure, session.pc.screenIsShown());
}

void writeReportOnChart(Session& session, ReportKind kind, ChartMessage& message) {
  const std::string failure = tryWriteReport(session, kind);
  if (failure.empty()) {
    // Tested before clear, which resets the flag; the machine's note is emptied just when a
    // message stood.
    if (message.shown()) session.pc.showFailureNote({});
    message.clear(session.pc.display);
  } else {
    showFailureOnChart(session, message, failure);
  }
}

}  // namespace galo
