// Reservation of the per-medium shower tables in the storage pool.
#include "emshower/shower_memory.hpp"

#include <string_view>

#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

// A table that does not fit ends the run, naming the routine and the cells missing.
[[noreturn]] void out_of_pool(std::string_view who, long missing) {
  rt::write(iounit::lunout, "(/,A,' at least ',I10,' I*4 memory cells ***')",
            std::string(" *** Program stopped in ") + std::string(who) + ": because of lack of",
            static_cast<int>(missing));
  rt::stop_error(std::string(" *** Program stopped in ") + std::string(who) +
                 ": lack of storage-pool memory");
}

// Last word the low end may use: the pool's last word while no high-end table exists (ktmbgn
// still holds its even start value), else the word below the first high-end table (odd ktmbgn).
long low_end_top() { return addrcm.ktmbgn % 2 != 0 ? addrcm.ktmbgn - 1 : addrcm.ktmbgn; }

} // namespace

int maletb(int mxtaba) {
  // First double word holding no word in use; an odd kblnkl leaves its partner word unused.
  const long ip = (addrcm.kblnkl + 1) / 2 + 1;
  addrcm.kblnkl = 2 * (ip + mxtaba);
  if (addrcm.kblnkl > low_end_top()) out_of_pool("Maletb", addrcm.kblnkl - low_end_top());
  return static_cast<int>(ip);
}

int malets(int mxtaba) {
  const long ip = addrcm.kblnkl + 1;
  addrcm.kblnkl = ip + mxtaba;
  if (addrcm.kblnkl > low_end_top()) out_of_pool("Malets", addrcm.kblnkl - low_end_top());
  rt::write(iounit::lunout,
            "(/,' *** Blank common cells from ',I10,' to ',I10,' allocated for an WYD R*4 tab. "
            "array')",
            static_cast<int>(ip), static_cast<int>(addrcm.kblnkl));
  return static_cast<int>(ip);
}

int malett(int mxtaba) {
  // Whole double words directly below the previous high-end table; the new bound is odd.
  const long ip = (addrcm.ktmbgn - 2L * mxtaba) / 2;
  addrcm.ktmbgn = 2 * ip + 1;
  // The first word of the table must lie above the last word in use at the low end.
  if (addrcm.ktmbgn <= addrcm.kblnkl) out_of_pool("Malett", addrcm.kblnkl - addrcm.ktmbgn + 1);
  return static_cast<int>(ip);
}

} // namespace voran
