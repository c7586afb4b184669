// Evaporation switches of one interaction and the table of evaporation ejectiles.
#include "nuclear/evaporation_setup.hpp"

#include <cmath>

#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "records/clsccm.hpp"
#include "records/evaflg.hpp"
#include "records/evaprd.hpp"
#include "records/frbkcm.hpp"
#include "records/higfis.hpp"
#include "records/iounit.hpp"
#include "records/nucflg.hpp"
#include "records/parevt.hpp"
#include "runtime/io.hpp"

namespace voran {

void staefl() {
  // Residuals of the cascade and of the master-equation generator already carry the
  // pre-equilibrium emission: no pre-fission neutron correction for them.
  const bool cascade = parevt.ltesmu || parevt.levbme;
  higfis.lagoes = !cascade;
  higfis.lfprdc = cascade && clsccm.lclscn && !(evaflg.lhvevp && evaflg.itmcrr % 100 == 1);
  higfis.iafflg = (evaflg.lhvevp ? 0 : 2) + (clsccm.lclscn ? 0 : 1) + (nucflg.iexctf >= 6 ? 10 : 0);
}

void sthvev(int& jevprd) {
  Evaprd& v = evaprd;
  const Frbkcm& f = frbkcm;
  v.inzevp.fill(0);
  v.jaevpr.fill(0);
  v.jzevpr.fill(0);
  v.amumev = f.lncmss ? 931.238906936212 : 931.49432;

  // The six light ejectiles: (N, Z) of each and their masses on the scale in use.
  constexpr int nl[7] = {0, 1, 0, 1, 2, 1, 2};
  constexpr int zl[7] = {0, 0, 1, 1, 1, 2, 2};
  for (int j = -1; j <= 0; ++j) {
    v.exmsev(j) = 0;
    v.amevpr(j) = 0;
    v.bnmass(j) = 0;
    v.genevp(j) = 0;
  }
  for (int j = 1; j <= 6; ++j) {
    v.inzevp(nl[j], zl[j], 1) = j;
    v.inzevp(nl[j], zl[j], 2) = j;
    int izz0 = 0;
    v.exmsev(j) = exmsaz(v.iaevpr(j), v.izevpr(j), f.lncmss, izz0);
    v.amevpr(j) = v.iaevpr(j) * v.amumev + v.exmsev(j);
    v.genevp(j) = 0;
  }
  for (int j = 1; j <= 6; ++j)
    v.bnmass(j) = j < 3 ? 0.0 : nl[j] * v.amevpr(1) + zl[j] * v.amevpr(2) - v.amevpr(j);
  constexpr int ja[5][3] = {{0, 0, 0}, {1, 2, 2}, {3, 3, 3}, {4, 5, 5}, {6, 6, 6}};
  for (int a = 0; a <= 4; ++a)
    for (int k = 1; k <= 3; ++k) v.jaevpr(a, k) = ja[a][k - 1];
  v.jzevpr(0, 3) = 1;
  v.jzevpr(1, 3) = 2;
  v.jzevpr(2, 3) = 6;
  int izz0 = 0;
  v.qbrbe8 = exmsaz(8, 4, f.lncmss, izz0) - 2 * v.exmsev(6);
  jevprd = 6;
  if (!evaflg.lhvevp) return;

  const int lout = iounit::lunout;
  rt::write_l(lout, " *** Heavy fragment evaporation activated ***");
  int first = 0;
  for (int i = 1; i <= f.iposst; ++i) {
    const int n = f.ifrbkn(i), z = f.ifrbkz(i);
    if (n + z >= 4 && !(n == 2 && z == 2)) {
      first = i;
      break;
    }
  }
  if (first == 0) flabrt("STHVEV", "NO A>4 FOUND");

  for (int i = first; i <= f.iposst; ++i) {
    const int n = f.ifrbkn(i), z = f.ifrbkz(i), a = n + z;
    if ((n == 2 && z == 2) || f.ifbkst(i) < 0) continue;
    if (jevprd >= evapdim::mxevpr) {
      // Levels of the list after this one that would also have been ejectiles.
      int missing = 0;
      for (int l = i; l <= f.iposst; ++l)
        if (!(f.ifrbkn(l) == 2 && f.ifrbkz(l) == 2) && f.ifbkst(l) >= 0) ++missing;
      for (const int u : {lout, iounit::lunerr}) {
        rt::write_l(u, "");
        rt::write_l(u, " !!! Not enough space in the evaporation product common !!! ");
        rt::write_l(u, " !!! ", missing, " locations missing !!!");
        rt::write_l(u, "");
      }
      break;
    }
    if (n > 18 || z > 16 || a > 25) {
      rt::write_l(lout, " **** Sthvev: Z:", z, " A:", a, " levels ****");
      rt::write_l(lout, " **** not recorded because of max. Inzevp/Jaevpr dimensions ****");
      flabrt("STHVEV", "IN OR IZ OR IA OUT OF BOUNDS");
    }
    const int k = jevprd + 1;
    v.kfbevp(k) = i;
    v.ievtkp(k) = -2;
    v.iaevpr(k) = a;
    v.izevpr(k) = z;
    v.flaevp(k) = a;
    v.flzevp(k) = z;
    v.jjsevp(k) = f.ifbksp(i);
    v.iprevp(k) = f.ifbkpr(i);
    v.gspinj(k) = (std::abs(f.ifbksp(i)) + 1) * f.weifbk(i);
    int iz0 = 0;
    v.exmsev(k) = exmsaz(a, z, f.lncmss, iz0) + f.eexfbk(i);
    v.amevpr(k) = a * v.amumev + v.exmsev(k);
    v.bnmass(k) = n * v.amevpr(1) + z * v.amevpr(2) - v.amevpr(k);
    v.genevp(k) = f.gamfbk(i);
    v.rhoevp(k) = std::cbrt(static_cast<double>(a)) - (evaflg.lhvcal ? 0.0 : 0.5);
    // Index by mass number: the levels of one mass number follow each other.
    if (v.jaevpr(a, 1) == 0) {
      v.jaevpr(a, 1) = v.jaevpr(a, 2) = v.jaevpr(a, 3) = k;
    } else {
      if (k != v.jaevpr(a, 2) + 1) flabrt("STHVEV", "STOP:JEVPRD-IA");
      v.jaevpr(a, 2) = k;
      if (v.exmsev(k) < v.exmsev(v.jaevpr(a, 3))) v.jaevpr(a, 3) = k;
    }
    if (v.jzevpr(z, 3) == 0 || v.exmsev(k) < v.exmsev(v.jzevpr(z, 3))) v.jzevpr(z, 3) = k;
    if (v.inzevp(n, z, 1) == 0) {
      v.inzevp(n, z, 1) = v.inzevp(n, z, 2) = k;
    } else {
      if (k != v.inzevp(n, z, 2) + 1) flabrt("STHVEV", "STOP:JEVPRD-IN-IZ");
      v.inzevp(n, z, 2) = k;
    }
    jevprd = k;
  }
  rt::write_l(lout, "");
  rt::write_l(lout, " Heavy fragmentation requested and activated. ");
  rt::write(lout, "(A,I6)", " Total number of evaporation states considered: ", jevprd);
  rt::write(lout, "(A,2I4)", " A and Z of the last one: ", v.iaevpr(jevprd), v.izevpr(jevprd));
  rt::write_l(lout, "");
}

} // namespace voran
