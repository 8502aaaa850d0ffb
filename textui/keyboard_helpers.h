#pragma once
// The three small keyboard and clock services the whole program uses.
#include "platform/machine.h"

namespace galo {

// Discards pending keys: always 31 reads, even when the buffer is already
// empty, so the time it takes never depends on what was typed.
void flushKeyboard(Machine& pc);
// Flushes, then waits for a fresh key; the key is consumed, not reported.
void waitForKey(Machine& pc);
// Waits on the clock, tick by tick, until a reading lies strictly past the start
// reading plus seconds. No key is read while waiting.
void delaySeconds(Machine& pc, double seconds);

}  // namespace galo
