#include "editions/edition.h"
#include "engine/session.h"
#include "host/host.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  return galo::runHosted(argc, argv, [](galo::Machine& pc) {
    galo::BenchmarkState state;
    galo::Session session{pc, state, galo::linkedEdition()};
    galo::runProgram(session);
  });
}
