/*
 * Makes Spanish the linked edition; linking the English one too would define linkedEdition()
 * twice.
 */
#include "editions/edition.h"

namespace galo {

const Edition& linkedEdition() {
  return spanishEdition();
}

}  // namespace galo
