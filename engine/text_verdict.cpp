// Placeholder until the benchmark engine lands.
#include "engine/text_verdict.h"

namespace galo {

void showTextVerdict(Session& session) { session.pc.exitProgram(); }

}  // namespace galo
