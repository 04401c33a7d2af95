#pragma once
// The heap kept for reuse: memory the program frees stays with the process
// instead of going back to the system at once, so that work done in rounds
// (a report's pages, a list's pages) does not hand its buffers back after
// each round only to fault them in again for the next. Called once at the
// start of the program, before anything large is allocated; the memory kept
// is bounded (large blocks still get mappings of their own, and a heap with
// much free at its top still shrinks).
//
//   int main() { tolve::os::keepFreedMemory(); ... }
namespace tolve::os {

// Sets the allocator's thresholds (glibc; elsewhere nothing). False when the
// allocator refused a setting (the program goes on).
bool keepFreedMemory();

}  // namespace tolve::os
