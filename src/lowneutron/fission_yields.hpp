// Fission-product yield data of the low-energy neutrons.
#pragma once

namespace voran {

// Loads the fission-product yields into the storage pool.
void xnloan();

} // namespace voran
