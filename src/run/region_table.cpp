#include "run/region_table.hpp"

#include "geometry/names.hpp"
#include "geometry/region_volumes.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/scexfl.hpp"
#include "records/sumcou.hpp"
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "user/user_hooks.hpp"

namespace voran {

namespace {

// SCORE codes of the energy quantities, and of the two that stay unnormalised by the weight.
constexpr bool is_energy(int k) { return k == 208 || k == 211 || k == 229 || k == 230; }
constexpr bool is_unbiased_energy(int k) { return k == 229 || k == 230; }
constexpr int net_charge = 242;

} // namespace

void genout() {
  using iounit::lunout;
  constexpr int ka = 1, kb = 4;
  rt::FArray<rt::FixedString<8>, rt::Dim{ka, kb}> sctitl, chener;
  rt::FArray<rt::FixedString<4>, rt::Dim{ka, kb}> chstar;
  rt::FArray<double, rt::Dim{ka, kb}> sumsco{};

  for (int is = ka; is <= kb; ++is) {
    const int k = paprop.iscore(is);
    if (k >= 1 && k <= 64)
      sctitl(is) = chpprp.prname(k);
    else if (k >= 201 && k <= 260)
      sctitl(is) = chpprp.gnname(k - 200);
    else
      sctitl(is) = "";
    if (is_energy(k)) {
      chstar(is) = "";
      chener(is) = "     GeV";
    } else if (k == net_charge) {
      chstar(is) = "Chrg";
      chener(is) = "    e.u.";
    } else {
      chstar(is) = "Star";
      chener(is) = "   Stars";
    }
  }

  rt::write(lunout, "('1','Region # name     volume         ',4(A8,1X,A4,1X,'Density   '))",
            sctitl(1), chstar(1), sctitl(2), chstar(2), sctitl(3), chstar(3), sctitl(4), chstar(4));
  rt::write(lunout, "(16X,'in cubic cm    ',4(A8,'/cm**3          '))", chener(1), chener(2),
            chener(3), chener(4));
  rt::write(lunout, "(16X,'               ',4('   /one beam particle   '),/)");

  // Without primary weight, or for a region without volume, the values stay totals: dividing
  // would give infinities that no later reader of the score area could use.
  const double weipri = sumcou.weipri;
  const bool per_weight = weipri > 0;
  const int nregs = qvzmat.nregs;
  int nzerov = 0;
  for (int j = 1; j <= nregs; ++j) {
    const double volurg = global.lflgeo ? regvol(j) : rgvlwr(j);
    const bool per_volume = volurg != 0;
    if (!per_volume) ++nzerov;
    double value[kb + 1] = {};
    for (int is = ka; is <= kb; ++is) {
      const long kk = scexfl.icmbgn + static_cast<long>(is - 1) * nregs + j;
      double g = blnkcm.dget(kk);
      if (per_weight) g /= weipri;
      if (per_volume) g /= volurg;
      if (per_weight && is_unbiased_energy(paprop.iscore(is))) g *= weipri;
      blnkcm.dset(kk, g);
      value[is] = g;
      sumsco(is) += per_volume ? g * volurg : g;
    }
    rt::FixedString<8> regnam;
    int ierr = 0;
    geor2n(j, regnam, ierr);
    rt::write(lunout, "(1X,I6,1X,A8,1X,1P,D15.9,4(8X,D16.9))", j, regnam, volurg, value[1],
              value[2], value[3], value[4]);
  }
  rt::write(lunout, "(/,1X,'Total (integrated over volume):',1P,4(8X,D16.9))", sumsco(1), sumsco(2),
            sumsco(3), sumsco(4));
  // With radioactive decay the table holds the prompt radiation alone: said under it, with where
  // the energy of the decays is found.
  if (rdcycm.ldordc || beamcm.lrdbea)
    rt::write(lunout, "(/,1X,A)",
              "**** Radioactive decay on: the table holds the prompt radiation only; the "
              "radiation of the radioactive decays (every cooling time) is left out, as in a "
              "USRBIN without DCYSCORE. The end-of-run energy balance gives the decays' energy "
              "apart (\"Radioactive decays\"); a region USRBIN of ENERGY with DCYSCORE gives it "
              "per region and cooling time ****");
  if (!per_weight)
    rt::write(lunout, "(/,1X,A)",
              "**** Total primary weight is zero: the values above are totals, not per unit "
              "primary weight ****");
  if (nzerov > 0)
    rt::write(lunout, "(/,1X,A,I6,A)", "****", nzerov,
              " region(s) of zero volume: their values are totals, not per cm**3 ****");
}

} // namespace voran
