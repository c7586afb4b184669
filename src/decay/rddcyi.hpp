// Radioactive-decay set-up run at START.
#pragma once

namespace voran {

// Irradiation and cooling printout and the storage of radioactive decay.
void rddcyi();

} // namespace voran
