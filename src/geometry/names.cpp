#include "geometry/names.hpp"

#include <string>

#include "numerics/flabrt.hpp"
#include "records/global.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "records/qvzmat.hpp"
#include "runtime/io.hpp"
#include "user/user_routine.hpp"

namespace voran {

namespace {

// Regions that carry a stored (or external-geometry) name.  The geometry's own count, except
// when the geometry is external or when every region of the run came from the geometry input.
int named_regions() {
  if (!global.lflgeo || gomloc.irtru == qvzmat.nregs) return qvzmat.nregcg;
  return gomloc.irtru;
}

// Largest dummy-region index that an eight-character name can carry (DUMM9999).
constexpr int kMaxDummy = 9999;

} // namespace

void geor2n(int nreg, rt::FixedString<8>& regnam, int& ierr) {
  if (nreg <= named_regions()) {
    if (nreg < 1) {
      regnam.blank();
      ierr = 1;
      return;
    }
    if (global.lflgeo)
      reg2nm(nreg, regnam, rgnm_view());
    else
      rg2nwr(nreg, regnam);
    ierr = 0;
    return;
  }
  // A region beyond the named ones is a dummy region when it exists and lies past the
  // geometry's regions.
  const int d = nreg - qvzmat.nregcg;
  if (nreg > qvzmat.nregs || d < 1) {
    regnam.blank();
    ierr = 1;
    return;
  }
  if (d > kMaxDummy) {
    // The dummy rule has no name for it: failure rather than a stale name.
    for (int lun : {iounit::lunout, iounit::lunerr})
      rt::write(lun, "('*** Too many dummy regions !!! ***')");
    regnam.blank();
    ierr = 1;
    return;
  }
  if (d < 10)
    rt::write_internal(regnam, "('DUMMY00',I1)", d);
  else if (d < 100)
    rt::write_internal(regnam, "('DUMMY0',I2)", d);
  else if (d < 1000)
    rt::write_internal(regnam, "('DUMMY',I3)", d);
  else
    rt::write_internal(regnam, "('DUMM',I4)", d);
  ierr = 0;
}

void geon2r(const rt::FixedString<8>& regnam, int& nreg, int& ierr) {
  rt::FixedString<8> name;
  if (global.lflgeo) {
    const int nrtot = named_regions();
    const PoolNames rgnm = rgnm_view();
    for (int i = 1; i <= nrtot; ++i) {
      reg2nm(i, name, rgnm);
      if (name == regnam) {
        nreg = i;
        ierr = 0;
        return;
      }
    }
  } else {
    for (int i = 1; i <= qvzmat.nregs; ++i) {
      rg2nwr(i, name);
      if (name == regnam) {
        nreg = i;
        ierr = 0;
        return;
      }
    }
  }
  // No region bears the name: a dummy-region name gives the dummy region, provided that region
  // exists (past the geometry's regions and not beyond the regions of the run).
  const std::string_view s = regnam.view();
  int d = 0;
  int ios = 1;
  if (s.substr(0, 5) == "DUMMY")
    ios = rt::read_internal(s.substr(5, 3), "(I3)", d);
  else if (s.substr(0, 4) == "DUMM")
    ios = rt::read_internal(s.substr(4, 4), "(I4)", d);
  if (ios == 0 && d >= 1 && qvzmat.nregcg + d <= qvzmat.nregs) {
    nreg = qvzmat.nregcg + d;
    ierr = 0;
    return;
  }
  nreg = -1;
  ierr = 1;
}

void reg2nm(int ir, rt::FixedString<8>& regnam, const PoolNames& rgnm) {
  if (ir < 1 || ir > gomloc.irtru)
    regnam.blank();
  else
    regnam = rgnm.get(ir);
}

void gtrgnm(int ireg, rt::FixedString<8>& regnam) { reg2nm(ireg, regnam, rgnm_view()); }

void bdy2nm(int ibody, rt::FixedString<8>& bodnam, const PoolInts& ma, const PoolNames& chfpd) {
  if (ibody < 1 || ibody > gomloc.numb)
    bodnam.blank();
  else
    bodnam = chfpd.get(ma.get(8 * ibody - 1) - 2);
}

void gtbdnm(int ibody, rt::FixedString<8>& bodnam) {
  bdy2nm(ibody, bodnam, ma_view(), chfpd_view());
}

void nm2bdy(rt::FixedString<8>& bodnam, int& ibody, int& ierr) {
  const PoolInts ma = ma_view();
  const PoolNames chfpd = chfpd_view();
  rt::FixedString<8> name;
  for (int k = 1; k <= gomloc.numb; ++k) {
    bdy2nm(k, name, ma, chfpd);
    if (name == bodnam) {
      ibody = k;
      ierr = 0;
      return;
    }
  }
  bodnam = "@#@#@#@#";
  ierr = 1;
}

VORAN_USER_ROUTINE void rg2nwr(int ir, rt::FixedString<8>& regnam) {
  rt::write_internal(regnam, "(I8)", ir);
  if (regnam(8) == ' ') flabrt("RG2NWR", "REGNAM(8:8) BLANK");
  // The number, left-aligned.
  const std::string text(regnam.trimmed().substr(regnam.view().find_first_not_of(' ')));
  regnam = text;
}

} // namespace voran
