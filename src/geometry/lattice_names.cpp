#include "geometry/lattice_names.hpp"

#include <string>

#include "geometry/lattices.hpp"
#include "numerics/flabrt.hpp"
#include "records/global.hpp"
#include "records/gltloc.hpp"
#include "records/gomloc.hpp"
#include "records/qvzmat.hpp"
#include "runtime/io.hpp"
#include "user/user_routine.hpp"

namespace voran {

namespace {
constexpr int kMaxDefaultNumber = 9999999; // the largest number a default name can show
const rt::FixedString<8> kOutside("DefaCell");
} // namespace

rt::FixedString<8> wrltnm(int lt) {
  if (lt > kMaxDefaultNumber) flabrt("WRLTNM", "LT TOO LARGE");
  rt::FixedString<8> name;
  // The prefix shortens as the number grows, so that the name keeps eight characters.
  if (lt < 10)
    rt::write_internal(name, "(A,I1)", "Cell000", lt);
  else if (lt < 100)
    rt::write_internal(name, "(A,I2)", "Cell00", lt);
  else if (lt < 1000)
    rt::write_internal(name, "(A,I3)", "Cell0", lt);
  else if (lt < 10000)
    rt::write_internal(name, "(A,I4)", "Cell", lt);
  else if (lt < 100000)
    rt::write_internal(name, "(A,I5)", "Cel", lt);
  else if (lt < 1000000)
    rt::write_internal(name, "(A,I6)", "Ce", lt);
  else
    rt::write_internal(name, "(A,I7)", "C", lt);
  return name;
}

PoolNames ltcnam_view() { return latnam_view(); }

rt::FixedString<8> lttcni(int irreg, const rt::FixedString<8>& latnam) {
  if (irreg < 1 || irreg > gomloc.irtru) flabrt("LTTCNI", "REGION OUTSIDE THE CELL-NAME TABLE");
  ltcnam_view().set(irreg, latnam.view());
  return ltcnam_view().get(irreg);
}

rt::FixedString<8> lttcnm(int irreg) {
  if (irreg < 1 || irreg > gomloc.irtru) return {};
  return ltcnam_view().get(irreg);
}

void lat2nm(int irltgg, rt::FixedString<8>& latnam, int& irtlat, const PoolInts& irlt,
            const PoolNames& ltnm) {
  if (irltgg <= 0) {
    latnam = kOutside;
    irtlat = 0;
    return;
  }
  // Numbers beyond the table are cells that no region carries.
  const long k = static_cast<long>(irltgg) - gltloc.kltcl0 + 1;
  const int ircell = k >= 1 && k <= irlt.size() ? irlt.get(k) : 0;
  if (ircell >= 1 && ircell <= gomloc.irtru) {
    latnam = ltnm.get(ircell);
    irtlat = iltrtn(ircell);
  } else {
    latnam.blank();
    irtlat = 0;
  }
}

void geol2n(int nlatt, rt::FixedString<8>& latnam, int& irtlat, int& ierr) {
  if (nlatt < gltloc.kltcl0 ||
      static_cast<long>(nlatt) >= static_cast<long>(gltloc.kltcl0) + gltloc.nltcll) {
    latnam.blank();
    ierr = 1;
    return;
  }
  if (global.lflgeo)
    lat2nm(nlatt, latnam, irtlat, ltcell_view(), ltcnam_view());
  else
    lt2nwr(nlatt, latnam);
  ierr = 0;
}

void geon2l(const rt::FixedString<8>& latnam, int& nlatt, int& irtlat, int& ierr) {
  // A blank name would match the holes of the table (numbers no region carries): it names
  // nothing.
  if (latnam.trimmed().empty()) {
    nlatt = -1;
    irtlat = 0;
    ierr = 1;
    return;
  }
  rt::FixedString<8> name;
  if (global.lflgeo) {
    if (latnam == kOutside) {
      nlatt = 0;
      irtlat = 0;
      ierr = 0;
      return;
    }
    const PoolInts irlt = ltcell_view();
    const PoolNames ltnm = ltcnam_view();
    for (int il = gltloc.kltcl0; il < gltloc.kltcl0 + gltloc.nltcll; ++il) {
      lat2nm(il, name, irtlat, irlt, ltnm);
      if (name == latnam) {
        nlatt = il;
        ierr = 0;
        return;
      }
    }
  } else {
    for (int il = 1; il <= qvzmat.nregs; ++il) {
      lt2nwr(il, name);
      if (name == latnam) {
        nlatt = il;
        ierr = 0;
        return;
      }
    }
  }
  nlatt = -1;
  irtlat = 0;
  ierr = 1;
}

VORAN_USER_ROUTINE void lt2nwr(int il, rt::FixedString<8>& latnam) {
  rt::write_internal(latnam, "(I8)", il);
  if (latnam(8) == ' ') flabrt("LT2NWR", "LATNAM(8:8) BLANK");
  // The number, left-aligned.
  const std::string text(latnam.view().substr(latnam.view().find_first_not_of(' ')));
  latnam = text;
}

} // namespace voran
