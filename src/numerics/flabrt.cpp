#include "numerics/flabrt.hpp"

#include "records/iounit.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

void flabrt(std::string_view chrout, std::string_view chmess) { flabrt(chrout, chmess, {}); }

void flabrt(std::string_view chrout, std::string_view chmess,
            std::span<const std::string> explanation) {
  using namespace iounit;
  fflush();
  for (int unit : {lunout, lunerr}) {
    rt::write(unit, "(' Abort called from ',A,' reason ',A,' Run stopped!')", chrout, chmess);
    rt::write(unit, "(' STOP ',A)", chmess);
    for (const std::string& line : explanation) rt::write(unit, "(A)", line);
  }
  rt::write(lunstd, "(' STOP ',A)", chmess);
  for (const std::string& line : explanation) rt::write(lunstd, "(A)", line);
  fflush();
  rt::stop("STOP: VORAN ABORTED", rt::kExitError);
}

void fflush() {
  // Units open for reading only (the input deck) are left alone.
  for (int unit = 1; unit <= 99; ++unit)
    if (rt::unit_writable(unit)) rt::flush_unit(unit);
}

} // namespace voran
