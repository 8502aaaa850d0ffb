#pragma once
// A small terminal for tests: it understands the ECMA-48 subset that the
// terminal presenter writes (cursor moves, erase, SGR colours, cursor
// visibility, CR, LF, UTF-8 text with deferred wrap) and keeps the screen
// that a real terminal would show. Anything else is reported as a failure,
// so a stray byte in the presenter's output cannot go unnoticed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/terminal.h"
#include "platform/cp437.h"

namespace galo::testkit {

// A colour as the terminal got it: -1 the terminal's own, 0-15 an ANSI
// colour (8-15 the bright ones), 0x1000000 | RGB, or 0x2000000 | n for
// colour n of the 256-colour set.
struct ModelCell {
  char32_t character = U' ';
  int foreground = -1;
  int background = -1;
  bool blink = false;
};

class TerminalModel {
 public:
  TerminalModel(int columns, int rows) : columns_(columns), rows_(rows) { clear(); }

  void feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1b) {
        i = escape(bytes, i);
      } else if (c == '\r') {
        column_ = 1;
        pendingWrap_ = false;
        ++i;
      } else if (c == '\n') {
        lineFeed();
        pendingWrap_ = false;
        ++i;
      } else if (c < 0x20 || c == 0x7f) {
        ADD_FAILURE() << "control byte " << int{c} << " in the output";
        ++i;
      } else {
        put(decode(bytes, i));
        ++printed_;
      }
    }
  }

  const ModelCell& at(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  // A row's characters as UTF-8, trailing blanks kept.
  std::string row(int row) const {
    std::string out;
    for (int column = 1; column <= columns_; ++column) appendUtf8(out, at(row, column).character);
    return out;
  }
  std::string trimmedRow(int r) const {
    std::string out = row(r);
    const std::size_t end = out.find_last_not_of(' ');
    out.erase(end == std::string::npos ? 0 : end + 1);
    return out;
  }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  bool cursorVisible() const { return cursorVisible_; }
  int scrolls() const { return scrolls_; }
  // Characters printed since the model was made or the count was reset.
  int printed() const { return printed_; }
  void resetPrinted() { printed_ = 0; }
  int clears() const { return clears_; }

 private:
  void clear() { cells_.assign(static_cast<std::size_t>(columns_ * rows_), ModelCell{}); }

  static char32_t decode(std::string_view bytes, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(bytes[i++]);
    int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0   ? lead
                  : extra == 1 ? (lead & 0x1F)
                  : extra == 2 ? (lead & 0x0F)
                               : (lead & 0x07);
    while (extra-- > 0 && i < bytes.size())
      cp = (cp << 6) | (static_cast<unsigned char>(bytes[i++]) & 0x3F);
    return cp;
  }

  void lineFeed() {
    if (row_ < rows_) {
      ++row_;
      return;
    }
    cells_.erase(cells_.begin(), cells_.begin() + columns_);
    cells_.resize(static_cast<std::size_t>(columns_ * rows_), ModelCell{});
    ++scrolls_;
  }

  void put(char32_t character) {
    if (pendingWrap_) {
      column_ = 1;
      lineFeed();
      pendingWrap_ = false;
    }
    cells_[static_cast<std::size_t>((row_ - 1) * columns_ + column_ - 1)] =
        reverse_ ? ModelCell{character, background_, foreground_, blink_}
                 : ModelCell{character, foreground_, background_, blink_};
    if (column_ == columns_) {
      pendingWrap_ = true;
    } else {
      ++column_;
    }
  }

  std::size_t escape(std::string_view bytes, std::size_t i) {
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      ADD_FAILURE() << "escape without CSI";
      return i + 1;
    }
    std::size_t j = i + 2;
    const bool privateMode = j < bytes.size() && bytes[j] == '?';
    if (privateMode) ++j;
    std::vector<int> params;
    int value = -1;
    while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) {
      if (bytes[j] == ';') {
        params.push_back(value < 0 ? 0 : value);
        value = -1;
      } else {
        value = (value < 0 ? 0 : value * 10) + (bytes[j] - '0');
      }
      ++j;
    }
    if (value >= 0 || !params.empty()) params.push_back(value < 0 ? 0 : value);
    if (j >= bytes.size()) {
      ADD_FAILURE() << "unfinished sequence";
      return j;
    }
    const char final = bytes[j];
    auto param = [&](std::size_t k, int fallback) {
      return k < params.size() && params[k] > 0 ? params[k] : fallback;
    };
    if (privateMode) {
      if (params.size() == 1 && params[0] == 25 && (final == 'h' || final == 'l')) {
        cursorVisible_ = final == 'h';
      } else {
        ADD_FAILURE() << "unknown private mode sequence";
      }
    } else if (final == 'H') {
      row_ = std::min(param(0, 1), rows_);
      column_ = std::min(param(1, 1), columns_);
      pendingWrap_ = false;
    } else if (final == 'J' && param(0, 0) == 2) {
      clear();
      ++clears_;
    } else if (final == 'm') {
      sgr(params);
    } else {
      ADD_FAILURE() << "unknown sequence ending in " << final;
    }
    return j + 1;
  }

  void sgr(const std::vector<int>& params) {
    if (params.empty()) {
      foreground_ = background_ = -1;
      blink_ = false;
      reverse_ = false;
      return;
    }
    for (std::size_t k = 0; k < params.size(); ++k) {
      const int p = params[k];
      if (p == 0) {
        foreground_ = background_ = -1;
        blink_ = false;
        reverse_ = false;
      } else if (p == 5) {
        blink_ = true;
      } else if (p == 7 || p == 27) {
        reverse_ = p == 7;  // the colours swapped, as pictures use them
      } else if (p >= 30 && p <= 37) {
        foreground_ = p - 30;
      } else if (p >= 90 && p <= 97) {
        foreground_ = p - 90 + 8;
      } else if (p >= 40 && p <= 47) {
        background_ = p - 40;
      } else if (p >= 100 && p <= 107) {
        background_ = p - 100 + 8;
      } else if ((p == 38 || p == 48) && k + 2 < params.size() && params[k + 1] == 5) {
        (p == 38 ? foreground_ : background_) = 0x2000000 | params[k + 2];
        k += 2;
      } else if ((p == 38 || p == 48) && k + 4 < params.size() && params[k + 1] == 2) {
        const int rgb = 0x1000000 | params[k + 2] << 16 | params[k + 3] << 8 | params[k + 4];
        (p == 38 ? foreground_ : background_) = rgb;
        k += 4;
      } else {
        ADD_FAILURE() << "unknown SGR parameter " << p;
      }
    }
  }

  int columns_;
  int rows_;
  std::vector<ModelCell> cells_;
  int row_ = 1;
  int column_ = 1;
  bool pendingWrap_ = false;
  int foreground_ = -1;
  int background_ = -1;
  bool blink_ = false;
  bool reverse_ = false;
  bool cursorVisible_ = true;
  int scrolls_ = 0;
  int printed_ = 0;
  int clears_ = 0;
};

// A terminal port that feeds a model and keeps every write.
class ModelPort final : public TerminalPort {
 public:
  ModelPort(int columns = 80, int rows = 25) : model(columns, rows), size_{columns, rows} {}
  void write(std::string_view bytes) override {
    writes.emplace_back(bytes);
    model.feed(bytes);
  }
  TerminalSize size() override { return size_; }
  bool redrawRequested() const override { return redraw_; }
  void clearRedrawRequest() override { redraw_ = false; }
  void setLeavingBytes(std::string_view bytes) override { leaving = bytes; }

  // The terminal changes size: a new, empty model, as a resize that
  // scrambles the screen, and a redraw request.
  void resize(int columns, int rows) {
    size_ = {columns, rows};
    model = TerminalModel(columns, rows);
    redraw_ = true;
  }
  std::string lastWrite() const { return writes.empty() ? std::string() : writes.back(); }

  TerminalModel model;
  std::vector<std::string> writes;
  std::string leaving;

 private:
  TerminalSize size_;
  bool redraw_ = false;
};

}  // namespace galo::testkit
