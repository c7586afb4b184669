// Material constants of the stopping power. Elements take the density-effect row of their
// atomic number whose density lies within 5 % of theirs; compounds known to the low-energy
// tables take their own row; every other material gets its parameters from the general
// Sternheimer-Peierls rules (row 104). Bound-atom mean excitation energies make up the Bragg
// mean of a compound. Gases are corrected for their pressure; values given on cards stay.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "dedx/dpdx_internal.hpp"
#include "dedx/low_energy_stopping.hpp"
#include "input/known_compounds.hpp"
#include "numerics/flabrt.hpp"
#include "records/brprhv.hpp"
#include "records/dpdxcm.hpp"
#include "records/enlssf.hpp"
#include "records/iounit.hpp"
#include "records/qvzmat.hpp"
#include "records/stnhcm.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran::dpdx_detail {

namespace {

constexpr double kK = 0.00015353745793752886; // GeV cm2/g
constexpr double kPlasma = 28.816;            // eV per sqrt(g/cm3)
constexpr double kToln10 = 4.605170185988091;
constexpr int kWorkRow = 104;

double avztoa = 0; // electron-weighted Z/A of the last material

bool is_gas(int m) { return dpdxcm.gaspfl(m) >= 5e-16; }

// The density compared with the rows: the true density of a condensed material, the density at
// one atmosphere of a gas.
double compared_density(int e) {
  return is_gas(e) ? qvzmat.rho(e) / dpdxcm.gaspfl(e) : qvzmat.rho(e) * dpdxcm.rhorfl(e);
}

// Rows of atomic number z (none outside 1..100).
void rows_of(int z, int& first, int& last) {
  first = 1;
  last = 0;
  if (z < 1 || z > 100) return;
  first = stnhcm.indste(z - 1) + 1;
  last = stnhcm.indste(z);
}

// Limits the exponent of the row and recomputes its coefficient so that the density effect is
// continuous at X1 and stays below its asymptote.
void limit_exponent(int row) {
  Stnhcm& s = stnhcm;
  const double cd = s.stcbar(row) + s.sterd0(row);
  const double xa = cd / kToln10;
  const double x0 = s.sterx0(row), x1 = s.sterx1(row);
  if (xa > x0) s.stersk(row) = std::min(s.stersk(row), 0.99 * (x1 - x0) / (xa - x0));
  if (x1 > x0) s.stafac(row) = (cd - kToln10 * x0) / std::pow(x1 - x0, s.stersk(row));
}

// Stops the run for gas m whose density is too high for a gas at its pressure: C-bar, which
// falls by the logarithm of the density and rises by that of the pressure, must exceed 1.6
// times 2 ln 10. The stop names the material, the density and pressure it was given, the
// bounds at which the rules hold, and the card that gives a gas its pressure.
[[noreturn]] void refuse_gas(int m, double cbar) {
  const double rho = qvzmat.rho(m), pressure = dpdxcm.gaspfl(m);
  const double factor = std::exp(1.6 * kToln10 - cbar); // > 1 here
  char line1[256], line2[320];
  std::snprintf(line1, sizeof line1,
                " *** Material %d \"%s\": density %.4G g/cm3 (at most 0.01: a gas) at a pressure "
                "of %.4G atm (MAT-PROP WHAT(1); 1 atm when no MAT-PROP card gives one) ***",
                m, std::string(chqvzm.matnam(m).trimmed()).c_str(), rho, pressure);
  std::snprintf(line2, sizeof line2,
                " *** The density effect of a gas at that pressure takes a density below %.4G "
                "g/cm3: give the gas's own pressure, atm (for this density at least %.4G), in "
                "MAT-PROP WHAT(1), with the material in WHAT(4) ***",
                rho / factor, pressure * factor);
  const std::string why[] = {line1, line2};
  flabrt("DPDX", "NONSENSE GAS/PRESSURE", why);
}

// Sternheimer-Peierls parameters of row 104 for mean excitation energy ip and plasma energy
// omerho (eV) of material m.
void computed_parameters(int m, double ip, double omerho) {
  Stnhcm& s = stnhcm;
  s.stersk(kWorkRow) = 3;
  s.sterd0(kWorkRow) = 0;
  double cbar = 1 + 2 * std::log(ip / omerho);
  double x0, x1;
  if (!is_gas(m)) {
    if (ip < 100) {
      x0 = cbar < 3.681 ? 0.2 : 0.326 * cbar - 1.0;
      x1 = 2;
    } else {
      x0 = cbar < 5.215 ? 0.2 : 0.326 * cbar - 1.5;
      x1 = 3;
    }
  } else {
    cbar += std::log(dpdxcm.gaspfl(m) * dpdxcm.rhorfl(m));
    x1 = 4;
    if (cbar < 10) {
      x0 = 1.6;
      if (!(cbar / kToln10 > 1.6)) refuse_gas(m, cbar);
    } else if (cbar < 10.5) {
      x0 = 1.7;
    } else if (cbar < 11) {
      x0 = 1.8;
    } else if (cbar < 11.5) {
      x0 = 1.9;
    } else if (cbar < 12.25) {
      x0 = 2.0;
    } else if (cbar < 13.804) {
      x0 = 2.0;
      x1 = 5;
    } else {
      x0 = 0.326 * cbar - 2.5;
      x1 = 5;
    }
  }
  s.stcbar(kWorkRow) = cbar;
  s.sterx0(kWorkRow) = x0;
  s.sterx1(kWorkRow) = x1;
}

// The row and mean excitation energy of the low-energy tables of element m.
int element_row(int m, double& it) {
  Stnhcm& s = stnhcm;
  const int z = rt::nint(qvzmat.ztar(m));
  avztoa = qvzmat.ztar(m) / qvzmat.amss(m);
  const double rc = compared_density(m);
  int first, last, row = kWorkRow;
  rows_of(z, first, last);
  for (int r = first; r <= last; ++r) {
    // Rows without density data hold no usable density effect.
    if (s.sterho(r) > 0 && std::fabs(rc - s.sterho(r)) <= 0.05 * qvzmat.rho(m)) {
      row = r;
      break;
    }
  }
  if (z <= 92) {
    it = zgipot(z);
    if (row == kWorkRow) s.stionp(kWorkRow) = it;
  } else {
    const double zt = qvzmat.ztar(m);
    if (row == kWorkRow) s.stionp(kWorkRow) = 9.76 * zt + 58.8 * std::pow(zt, -0.19);
    it = s.stionp(row);
  }
  return row;
}

// The row and mean excitation energy of the low-energy tables of compound m.
int compound_row(int m, double& it) {
  Stnhcm& s = stnhcm;
  Dpdxcm& d = dpdxcm;
  double zova = 0, slnc = 0, slnt = 0;
  const int i0 = qvzmat.icomp(m);
  for (int i = i0; i < i0 + qvzcmp.icompl(m); ++i) {
    const int e = qvzcmp.matnum(i);
    const int z = rt::nint(qvzmat.ztar(e));
    double ti, ci;
    auto fill_low_energy = [&](double t) {
      if (d.aviont(e) <= 5e-16) {
        d.aviont(e) = t;
        d.d0dpdx(e) = -kK * qvzmat.ztar(e) / qvzmat.amss(e);
      }
    };
    if (z <= 92) {
      ti = zgipot(z);
      fill_low_energy(ti);
      if (d.avionp(e) <= 5e-16) d.avionp(e) = d.aviont(e);
      ci = d.avionp(e);
    } else {
      if (d.avionp(e) > 5e-16) {
        ci = ti = d.avionp(e);
      } else {
        ci = ti = s.stionp(s.indste(std::min(z, 100)));
        d.avionp(e) = ci;
      }
      fill_low_energy(ti);
    }
    // Mean excitation energies of atoms bound in molecules.
    if (z == 1) ci = 19.2;
    if (!is_gas(m) && z == 6) ci = 81.0;
    if (!is_gas(m) && z == 8) ci = 106.0;
    const double w = qvzcmp.contnt(i) * qvzmat.ztar(e) / qvzmat.amss(e) / qvzmat.rho(m);
    zova += w;
    slnc += w * std::log(ci);
    slnt += w * std::log(ti);
  }
  avztoa = zova;
  const int indmat = ickkwc(m);
  if (indmat > 0) flabrt("DPDX", "INDMAT>0 FOR A COMPOUND");
  if (indmat == 0) {
    s.stionp(kWorkRow) = zova > 0 ? std::exp(slnc / zova) : 0.0;
    it = zova > 0 ? std::exp(slnt / zova) : 0.0;
    return kWorkRow;
  }
  if (d.avionp(m) < 5e-16) d.avionp(m) = s.stionp(indmat);
  it = zgipot(indmat);
  if (std::fabs(s.stionp(indmat) - it) > 1e-5 * it) flabrt("DPDX", "STIONZ!=STIONP KW COMP");
  return indmat;
}

// The delta-ray threshold of m, also given to its alternate.
void set_threshold(int m, double t0) {
  dpdxcm.t0dpdx(m) = t0;
  const int a = dpdxcm.maltmt(m);
  if (a > 0 && a != m) dpdxcm.t0dpdx(a) = t0;
}

} // namespace

void choose_first_ip() {
  const Stnhcm& s = stnhcm;
  for (int m = 1; m <= qvzmat.nmat; ++m) {
    const int e = dpdxcm.maltmt(m) > 0 ? dpdxcm.maltmt(m) : m;
    const int z = rt::nint(qvzmat.ztar(e));
    if (z < 1 || qvzmat.icomp(e) >= 1 || dpdxcm.avionp(e) > 5e-16) continue;
    int first, last;
    rows_of(z, first, last);
    const double rc = compared_density(e);
    int best = 0;
    for (int r = first; r <= last; ++r)
      if (best == 0 || std::fabs(s.sterho(r) - rc) < std::fabs(s.sterho(best) - rc)) best = r;
    if (best != 0) dpdxcm.avionp(e) = s.stionp(best);
  }
}

void material_constants(int m) {
  Dpdxcm& d = dpdxcm;
  Stnhcm& s = stnhcm;
  double it = 0;
  const int row = qvzmat.icomp(m) < 1 ? element_row(m, it) : compound_row(m, it);
  d.kwdpdx(m) = row;
  d.aviont(m) = it;
  if (d.avionp(m) < 5e-16) d.avionp(m) = s.stionp(row);
  set_threshold(m, std::max(d.t0dpdx(m), 1e-6));
  const double rhot = qvzmat.rho(m) * d.rhorfl(m);
  const double omerho = kPlasma * std::sqrt(rhot * avztoa);
  qvzcmp.plivru(m) = 1e-9 * omerho;
  if (row == kWorkRow) computed_parameters(m, d.avionp(m), omerho);
  limit_exponent(row);
  d.etdpdx(m) = std::pow(1.5e-9 * d.avionp(m) / 0.00051099906, 1.5);
  d.d0dpdx(m) = kK * avztoa;
  if (std::fabs(d.ccster(m)) <= 5e-16) {
    d.ccster(m) = -s.stcbar(row);
    d.xoster(m) = s.sterx0(row);
    d.xester(m) = s.sterx1(row);
    d.aaster(m) = s.stafac(row);
    d.amster(m) = s.stersk(row);
    d.d0ster(m) = s.sterd0(row);
  }
  if (is_gas(m)) {
    const double algasp = std::log(d.gaspfl(m) * d.rhorfl(m));
    d.ccster(m) += algasp;
    d.xoster(m) -= algasp / kToln10;
    d.xester(m) -= algasp / kToln10;
  }
  if (d.ldelta(m))
    set_threshold(m, std::max(d.t0dpdx(m), 1e-9 * d.avionp(m)));
  else
    d.t0dpdx(m) = 1e30;
}

void material_summary(int m) {
  using iounit::lunout;
  const Dpdxcm& d = dpdxcm;
  Brprhv& b = brprhv;
  rt::write(lunout, "(//,' *****   dp/dx : material number ',I3,1X,'\"',A8,'\"','    *****')", m,
            chqvzm.matnam(m));
  if (is_gas(m))
    rt::write(lunout, "(/,3X,'***** Gas: actual (Voran) pressure :',1P,E11.4,' atm.',37X,' *****')",
              d.gaspfl(m));
  if (std::fabs(1 - d.rhorfl(m)) > 5e-16)
    rt::write(lunout, "(/,3X,'***** Voran_to_true density multiplier :',1P,E11.4,38X,' *****')",
              d.rhorfl(m));
  rt::write(lunout,
            "(/,3X,'***** Average excitation energy :',1P,E11.4,' eV, weighted Z/A :',E11.4,15X,"
            "' *****')",
            d.avionp(m), avztoa);
  rt::write(lunout, "(/,3X,'***** Sternheimer density effect parameters:        ',37X,' *****')");
  rt::write(lunout,
            "(/,3X,'***** X0 = ',F8.4,', X1 = ',F8.4,', C = ',F8.4,', A = ',F8.4,' m = ',F8.4,"
            "' D0 = ',F8.4,' *****')",
            d.xoster(m), d.xester(m), d.ccster(m), d.aaster(m), d.amster(m), d.d0ster(m));
  if (d.ldelta(m)) {
    rt::write(lunout, "(/,3X,'***** Restricted energy loss tabulated in ',I6,' intervals *****')",
              d.nbdpdx(m));
    rt::write(lunout, "(/,3X,'***** Delta ray production activated above ',1P,E11.4,' GeV *****')",
              d.t0dpdx(m));
  } else {
    rt::write(lunout, "(/,3X,'***** Average energy loss tabulated in ',I6,' intervals *****')",
              d.nbdpdx(m));
  }
  if (enlssf.landfl(m)) {
    rt::write(lunout,
              "(/,3X,'***** dE/dx fluctuations activated for this medium, level',I3,"
              "' *****')",
              enlssf.ilvlfl);
    rt::write(lunout,
              "(/,3X,'*****     (up to ',I2,'I discrete levels, up to ',I3,' K-edges)     *****')",
              enlssf.nerqvz, enlssf.nkdgfl);
  } else {
    rt::write(lunout,
              "(/,3X,'***** dE/dx fluctuations below delta threshold not activated *****')");
  }
  if (b.lhpair(m)) {
    if (b.t0pair(m) >= -5e-16 && b.t0pair(m) < 5e29) {
      b.t0pair(m) = std::max(b.t0pair(m), 0.0);
      rt::write(lunout,
                "(/,3X,'***** Restricted pair production energy loss added         *****')");
      rt::write(lunout,
                "(/,3X,'***** Exp. pair production activated above ',1P,E11.4,' GeV *****')",
                b.t0pair(m));
    } else {
      b.lhpair(m) = false;
      rt::write(lunout, "(/,3X,'***** Average pair production energy loss added         *****')");
    }
  } else {
    rt::write(lunout,
              "(/,3X,'***** Pair production energy loss not computed for this medium *****')");
  }
  if (b.lhbrem(m)) {
    if (b.t0brem(m) > 5e-16 && b.t0brem(m) < 5e29) {
      rt::write(lunout,
                "(/,3X,'***** Restricted bremsstrahlung energy loss added          *****')");
      rt::write(lunout,
                "(/,3X,'***** Exp. bremsstrahlung activated above  ',1P,E11.4,' GeV *****')",
                b.t0brem(m));
    } else {
      b.lhbrem(m) = false;
      rt::write(lunout, "(/,3X,'***** Average bremsstrahlung energy loss added          *****')");
    }
  } else {
    rt::write(lunout,
              "(/,3X,'***** Bremsstrahlung  energy loss not computed for this medium *****')");
  }
}

} // namespace voran::dpdx_detail
