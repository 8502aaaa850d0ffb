#pragma once
#include <string>

#include "platform/presenter.h"

namespace galo {

// What the host presenter needs of the window, so that tests can stand in
// for SDL.
class WindowScreen : public Presenter {
 public:
  // Whether a window can be opened at all (worked out when first asked).
  virtual bool available() = 0;
  virtual void hide() = 0;
  // Why a named display gave no window, when the user should hear of it
  // (a display that does not answer); empty otherwise.
  virtual std::string trouble() const { return {}; }
};

}  // namespace galo
