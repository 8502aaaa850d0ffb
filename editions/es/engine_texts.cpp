#include "editions/catalogues.h"
#include "platform/cp437.h"

namespace galo {

EngineTexts spanishEngineTexts() {
  EngineTexts t;
  return t;
}

}  // namespace galo
