// The nuclear data file read once per benchmark process, for every benchmark that needs it (they
// share one executable, so whichever runs first reads it). The file is the build's data
// directory's (make bench writes it); the read's listing goes to a scratch file.
#pragma once
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_data.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/nucdat.hpp"
#include "runtime/io.hpp"

namespace voran::bench {

inline void load_nuclear_data() {
  if (isotop.listrd) return;
  rt::open_unit(iounit::lunout,
                {.file = "/tmp/voran_nuclear_bench.lis", .status = rt::Status::Replace});
  ncdtrd_reset();
  enrg_reset();
  ncdtrd();
  rt::close_unit(iounit::lunout, true);
}

// The file read, and the nucleon masses that the isotope tabulation reads set as START sets them.
inline void load_nuclear_data_for_tabulation() {
  load_nuclear_data();
  nucdat.amnucl(1) = 0.93827231;
  nucdat.amnucl(2) = 0.93956563;
  for (int k = 1; k <= 2; ++k) nucdat.amnusq(k) = nucdat.amnucl(k) * nucdat.amnucl(k);
}

} // namespace voran::bench
