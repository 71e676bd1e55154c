#pragma once
// What the process prints when it dies of a fault.
//
// Supports: glibc (the call stack is printed); elsewhere, and in a build with a
// sanitizer (which reports faults itself), it does nothing.

namespace Platform {

/// On a fatal signal (a bad memory access, a bus error, an arithmetic fault, an illegal
/// instruction, an abort) writes "tavrin: fatal signal N (name)" and the call stack to
/// standard error, then dies of the same signal, so the exit status is unchanged. A stack
/// overflow is reported too: the report runs on a stack of its own. Call once at start-up.
void reportFatalSignals();

}  // namespace Platform
