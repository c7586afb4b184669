// Saved state of the event-dump routine mgdraw and its entries: whether the dump file is open,
// the name it was opened under, and the Birks-quenched deposits of the last call.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Mgdsav {
  bool lfcope = false;        // the dump file is open
  rt::FixedString<20> filnam; // name of the dump file opened
  // Quenched deposits: row i is deposit i of the step, column j quenching option j.
  rt::FArray<double, rt::Dim{1, dimpar::mxtrck}, rt::Dim{1, 10}> dtquen{};
};
inline Mgdsav mgdsav;

} // namespace voran
