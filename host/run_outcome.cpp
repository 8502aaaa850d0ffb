#include "host/run_outcome.h"

#include <exception>

#include "platform/platform_failure.h"

namespace galo {

void RunOutcome::attempt(const std::function<void()>& step, Stage stage) {
  try {
    step();
  } catch (const ProgramExit& exit) {
    if (stage == Stage::Program) {
      status_ = exit.status;
      exitNote_ = exit.note;
    }
  } catch (const RunInterrupted& stop) {
    // The program ends by the signal, as it would have without the stop.
    if (stage == Stage::Program) status_ = 128 + stop.signalNumber;
  } catch (const std::exception& failure) {
    // A platform failure's words are the platform's own, shown as they stand.
    fail(failure.what());
  }
}

void RunOutcome::fail(const char* message) {
  if (failure_.empty()) failure_ = message;
  markFailed();
}

}  // namespace galo
