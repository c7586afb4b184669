#include "emshower/shower_setup.hpp"

#include <array>

#include "geometry/lattices.hpp"
#include "records/dimpar.hpp"
#include "records/dpdxcm.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/qvzmat.hpp"
#include "records/wydbcm.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "user/user_hooks.hpp"

namespace voran {

namespace {

using Flags = std::array<bool, dimpar::mxxmdf + 1>;

[[noreturn]] void not_found(int mmat) {
  rt::write(iounit::lunout,
            "(' Stopped in subroutine Wydmnb because Mmat = ',I5,' was not found in the metofl-"
            "array')",
            mmat);
  rt::stop_error(" Stopped in subroutine Wydmnb: material without a shower medium");
}

// Lowest medium of material m, 0 if none.
int medium_of(int m) {
  for (int k = 1; k <= wydmat.nmdwyd; ++k)
    if (wydmat.metofl(k) == m) return k;
  return 0;
}

// Gives the new material m a medium (a new one, or that of a material of the same name and
// alternate material) and maps its alternate material; returns the medium.  The depth of the
// recursion is bounded by the number of materials, since each level clears one flag.
int map_material(int m, Flags& lnew) {
  const auto& names = chqvzm.matnam;
  for (int k = 1; k <= wydmat.nmdwyd; ++k) {
    const int mk = wydmat.metofl(k);
    if (names(mk) == names(m) && dpdxcm.maltmt(mk) == dpdxcm.maltmt(m)) return k;
  }
  const int n = wydmat.nmdwyd + 1;
  if (n > dimpar::mxxmde) {
    rt::write(iounit::lunout,
              "(' Stopped in subroutine Wydmnb because Nmdwyd = ',I5,' is larger than Mxxmde = ',"
              "I5,/,' increase the Mxxmde parameter')",
              n, dimpar::mxxmde);
    rt::stop_error(" Stopped in subroutine Wydmnb: too many shower media");
  }
  wydmat.nmdwyd = n;
  for (int i = 1; i <= 8; ++i) wydmch.cmdwyd(i, n) = names(m).sub(i, i);
  wydmat.metofl(n) = m;
  wydmat.malwyd(n) = 0;
  lnew[static_cast<std::size_t>(m)] = false;
  const int ma = dpdxcm.maltmt(m);
  if (ma <= 2) return n;
  if (lnew[static_cast<std::size_t>(ma)]) {
    wydmat.malwyd(n) = map_material(ma, lnew);
  } else {
    const int k = medium_of(ma);
    if (k == 0) not_found(m);
    wydmat.malwyd(n) = k;
  }
  return n;
}

bool lattice_cell(int ir) { return (global.lflgeo ? iltcll(ir) : iltcwr(ir)) >= 1; }

} // namespace

void wydmnb() {
  wydmat.nmdwyd = 0;
  wydrgn.nrgwyd = qvzmat.nregs;
  for (int n = 1; n <= dimpar::mxxmde; ++n)
    for (int i = 1; i <= 24; ++i) wydmch.cmdwyd(i, n) = "";
  Flags lnew{};
  for (int m = 3; m <= dimpar::mxxmdf; ++m) lnew[static_cast<std::size_t>(m)] = true;
  wydmat.metofl(0) = 2;

  for (int ir = 1; ir <= qvzmat.nregs; ++ir) {
    for (int ic = 1; ic <= 2; ++ic) {
      const int m = qvzmat.medqvz(ir, ic);
      int& med = wydrgn.medwyd(ir, ic);
      med = -1;
      if (m <= 2) {
        med = 0;
        if (lattice_cell(ir)) {
          wydrgn.elethr(ir) = 0;
          wydrgn.phothr(ir) = 0;
          wydrgn.iraylr(ir) = 0;
          wydbcm.lpbwyd(ir) = 0;
        }
      } else if (!lnew[static_cast<std::size_t>(m)]) {
        const int k = medium_of(m);
        if (k == 0) not_found(m);
        med = k;
      } else {
        med = map_material(m, lnew);
      }
      if (ic == 1 && qvzmat.medqvz(ir, 2) == m) {
        wydrgn.medwyd(ir, 2) = med;
        break;
      }
    }
  }

  // Rayleigh scattering in a medium: requested in a region it fills for prompt particles.
  for (int k = 1; k <= wydmat.nmdwyd; ++k) {
    wydmat.iraylm(k) = 0;
    for (int ir = 1; ir <= wydrgn.nrgwyd; ++ir) {
      if (wydrgn.iraylr(ir) >= 1 && wydrgn.medwyd(ir, 1) == k) {
        wydmat.iraylm(k) = 1;
        rt::write(iounit::lunout, "(' Rayleigh option requested for medium number',I5,/)", k);
        break;
      }
    }
  }
}

// Minimal version: nothing to set up until the subsystem is built.
void wydini() {}

} // namespace voran
