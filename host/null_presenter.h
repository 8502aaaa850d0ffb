#pragma once
#include "platform/presenter.h"

namespace galo {

// Shows nothing while the program runs; at the end it writes the text
// screen's rows, from the first to the last that holds anything, to stdout
// as plain UTF-8 lines without their trailing blanks.
class NullPresenter final : public Presenter {
 public:
  void refresh(const Display&) override {}
  void finish(const Display& display) override;
  bool showsScreen(const Display&) override { return false; }
};

}  // namespace galo
