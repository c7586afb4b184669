// The transport loop of the main particle stack.
#pragma once

namespace voran {

// Transports everything on the stacks until they are empty (one history); ierr = 4 when the
// particle stack overflowed, else 0.
void kaskad(int& ierr);

// Transports the geometry-scanning pseudo-particle RAY (code 0) taken from the top of the stack.
void kasray();

} // namespace voran
