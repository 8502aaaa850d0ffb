#include "editions/catalogues.h"
#include "platform/cp437.h"

namespace galo {

CommonTexts spanishCommonTexts() {
  CommonTexts t;
  t.copyrightLine = utf8ToCp437("╘ Copyright (C) 1996 GALO Developers");
  return t;
}

}  // namespace galo
