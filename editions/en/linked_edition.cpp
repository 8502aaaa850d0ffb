/*
 * Makes English the linked edition; a program can link only one linkedEdition().
 */
#include "editions/edition.h"

namespace galo {

const Edition& linkedEdition() {
  return englishEdition();
}

}  // namespace galo
