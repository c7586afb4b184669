// The meson-nucleon data file "sigmapi.bin" and the pion-nucleon channel cross sections and
// scattering angles read from its tables.
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "hadronic/hadron_nucleon.hpp"
#include "numerics/data_checks.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "numerics/random.hpp"
#include "records/cmkbsg.hpp"
#include "records/cmpisg.hpp"
#include "records/iounit.hpp"
#include "records/kaxscm.hpp"
#include "records/paprop.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;
using iounit::lunrdb;

constexpr const char* kFile = "sigmapi.bin";

[[noreturn]] void bad_file(int rec, const std::string& what) {
  rt::close_unit(lunrdb);
  data_file_fault("PISGRD", kFile, rec, what);
}

void check(int ios, int rec) {
  if (ios == rt::kIoOk) return;
  if (ios == rt::kIoEnd) bad_file(rec, "END OF FILE (TRUNCATED FILE)");
  if (ios == rt::kIoRecordShort) bad_file(rec, "RECORD TOO SHORT");
  if (ios == rt::kIoRecordLength) bad_file(rec, "RECORD TOO LONG");
  bad_file(rec, "RECORD CUT OFF OR UNREADABLE (DAMAGED FILE)");
}

// Every value of an array of record rec finite and within [lo, hi].
template <typename A>
void check_values(int rec, const A& a, double lo, double hi, const char* what) {
  check_data_array("PISGRD", kFile, rec, a, lo, hi, what);
}

// Momenta (GeV/c), their logarithms, cross sections (mb, mb/sr) and angular slopes: the widest
// values a meson-nucleon or kaon-nucleus table can hold.
constexpr double kPmax = 1e4, kLogMax = 100, kSigmaMax = 1e6;

template <typename... A>
void read_exact(int rec, A&... a) {
  check(rt::read_binary_exact(lunrdb, rt::IoList(a...).items()), rec);
}

// Grid position of a momentum.
struct Pos {
  int j;
  double w;
  bool above;
};

Pos locate(double pla, double algpla) {
  const Cmpisg& c = cmpisg;
  Pos r{1, 0.0, false};
  double x;
  if (pla >= c.pmmpis) {
    x = (algpla - c.ammpis) / c.arpisg + 21.0;
    r.above = algpla > c.amxpis;
  } else {
    double p = pla;
    if (!(p >= c.pmnpis)) p = c.pmnpis; // also a NaN
    x = (p - c.pmnpis) / c.dppisg + 1.0;
  }
  if (r.above || !(x < npirta)) {
    // Above the table, or on its last point: the values of point 68.
    r.j = npirta - 1;
    r.w = 1.0;
    return r;
  }
  r.j = static_cast<int>(x);
  r.w = x - r.j;
  return r;
}

double channel_at(int j, int jlow, int i) {
  const Cmpisg& c = cmpisg;
  return c.sgpicu(20, j, i) + (jlow <= 40 ? c.sgpiis(j, i) : c.spislo(j, i));
}

double channel(const Pos& q, int i) {
  return (1.0 - q.w) * channel_at(q.j, q.j, i) + q.w * channel_at(q.j + 1, q.j, i);
}

void above_message(const char* text, double pla) {
  for (const int lu : {lunout, lunerr}) rt::write_l(lu, text, pla, cmpisg.pmxpis);
}

// The tabulated angular part at grid point m with target t (0 <= t < sgpicu(20, m, ir)).
double sample_table(int m, int ir, double t) {
  const Cmpisg& c = cmpisg;
  int k0;
  if (t < c.sgpicu(10, m, ir))
    k0 = t < c.sgpicu(5, m, ir) ? 1 : 6;
  else
    k0 = t < c.sgpicu(15, m, ir) ? 11 : 16;
  int k = k0 + 4;
  for (int kk = k0; kk <= k0 + 3; ++kk)
    if (c.sgpicu(kk, m, ir) > t) {
      k = kk;
      break;
    }
  const double f0 = c.sgpidf(k - 1, m, ir);
  const double a = c.sgpidf(k, m, ir) - f0;
  const double b = 0.1 * f0;
  const double r = (t - c.sgpicu(k - 1, m, ir)) * 0.0318309886183791;
  double d;
  if (std::abs(a) > 5e-16)
    d = (std::sqrt(std::max(r * a + b * b, 0.0)) - b) / a;
  else if (b > 0.0)
    d = 0.5 * r / b;
  else
    d = 0.05; // an empty bin: its middle
  return 1.0 - 0.1 * (k - 1) - d;
}

double sample_isotropic(double u) {
  if (cmpisg.npirvr == 1) return 2.0 * u - 1.0;
  if (u < 0.5) return 2.0 * (2.0 * u) - 1.0;
  return std::cbrt(4.0 * (u - 0.5) - 1.0);
}

} // namespace

void pisgrd() {
  Cmpisg& c = cmpisg;
  Cmkbsg& kb = cmkbsg;
  Kaxscm& kx = kaxscm;
  int ierr = 0;
  rt::close_unit(lunrdb);
  oauxfi(kFile, lunrdb, "UNFORMATTED OLD READONLY", ierr);
  if (ierr != 0) flabrt("PISGRD", "SIGMAPI.BIN CANNOT BE OPENED");
  list_data_file("Meson-nucleon", lunrdb);
  rt::FArray<int, rt::Dim{1, 9}> head{};
  read_exact(1, head);
  constexpr int want[8] = {npirta, npirln, npirlg, npisis, npisex, npirea, npiimn, npiirc};
  for (int i = 1; i <= 8; ++i)
    if (head(i) != want[i - 1]) {
      rt::write_l(lunout, " **** Inconsistent parameters in the pion cross section file ****");
      bad_file(1, "TABLE DIMENSION " + std::to_string(i) + " IS " + std::to_string(head(i)) +
                      ", NOT " + std::to_string(want[i - 1]));
    }
  c.npirvr = head(9);
  read_exact(2, c.pmnpis, c.pmmpis, c.pispis, c.pexpis, c.pmxpis, c.amnpis, c.ammpis, c.aispis,
             c.aexpis, c.amxpis, c.dppisg, c.rtpisg, c.arpisg);
  {
    const std::array<double, 5> p{c.pmnpis, c.pmmpis, c.pispis, c.pexpis, c.pmxpis};
    const std::array<double, 5> a{c.amnpis, c.ammpis, c.aispis, c.aexpis, c.amxpis};
    const std::array<double, 3> d{c.dppisg, c.rtpisg, c.arpisg};
    check_values(2, p, 1e-30, kPmax, "GRID MOMENTUM");
    check_values(2, a, -kLogMax, kLogMax, "LOGARITHM OF A GRID MOMENTUM");
    check_values(2, d, 1e-30, kPmax, "GRID STEP");
  }
  read_exact(3, c.ppithr, c.apithr);
  check_values(3, c.ppithr, 0, kPmax, "THRESHOLD MOMENTUM");
  check_values(3, c.apithr, -kLogMax, kLogMax, "LOGARITHM OF A THRESHOLD MOMENTUM");
  read_exact(4, c.sgpicu);
  check_values(4, c.sgpicu, 0, kSigmaMax, "CUMULATIVE ANGULAR CROSS SECTION");
  read_exact(5, c.sgpidf);
  check_values(5, c.sgpidf, 0, kSigmaMax, "DIFFERENTIAL CROSS SECTION");
  read_exact(6, c.sgpiin);
  check_values(6, c.sgpiin, 0, kSigmaMax, "INELASTIC CROSS SECTION");
  read_exact(7, c.sgpiis);
  check_values(7, c.sgpiis, 0, kSigmaMax, "NEAR-ISOTROPIC CROSS SECTION");
  read_exact(8, c.sgrtrs);
  check_values(8, c.sgrtrs, 0, kSigmaMax, "CROSS-SECTION FACTOR");
  read_exact(9, c.brrein, c.brreou, c.brdeou, c.brd3ou);
  check_values(9, c.brrein, 0, 1, "BRANCHING");
  check_values(9, c.brreou, 0, 1, "BRANCHING");
  check_values(9, c.brdeou, 0, 1, "BRANCHING");
  check_values(9, c.brd3ou, 0, 1, "BRANCHING");
  read_exact(10, c.bpislo, c.cpislo, c.spislo);
  check_values(10, c.bpislo, 0, kSigmaMax, "FORWARD-PEAK SLOPE");
  check_values(10, c.cpislo, -kSigmaMax, kSigmaMax, "FORWARD-PEAK CURVATURE");
  check_values(10, c.spislo, 0, kSigmaMax, "FORWARD-PEAK CROSS SECTION");
  read_exact(11, c.kpiire, c.kpiore, c.ipirea, c.ipiine, c.jstokp, c.kptojs);
  // The maps index the tables: every entry must lie inside them.
  for (int i = 1; i <= 10; ++i)
    for (int k = 1; k <= 2; ++k)
      if (c.kpiire(k, i) < 1 || c.kpiire(k, i) > 64 || c.kpiore(k, i) < 1 || c.kpiore(k, i) > 64)
        bad_file(11, "PARTICLE CODE OF A CHANNEL OUTSIDE 1..64");
  for (int v : c.ipirea)
    if (v < 0 || v > npirea) bad_file(11, "CHANNEL MAP OUTSIDE 0..10");
  for (int v : c.ipiine)
    if (v < 1 || v > npiirc) bad_file(11, "INELASTIC MAP OUTSIDE 1..6");
  for (int v : c.kptojs)
    if (v < 0 || v > 5) bad_file(11, "SHORT INDEX OUTSIDE 0..5");
  {
    std::vector<unsigned char> raw;
    check(rt::read_binary_raw(lunrdb, raw), 12);
    if (raw.size() != 80) bad_file(12, "NOT 80 CHARACTERS");
    for (int i = 1; i <= 10; ++i)
      chpisg.chpire(i) = std::string(reinterpret_cast<const char*>(raw.data()) + 8 * (i - 1), 8);
  }
  int nek = 0;
  const int ios = rt::read_binary_exact(lunrdb, rt::IoList(nek).items());
  if (ios == rt::kIoEnd) {
    rt::close_unit(lunrdb);
    return;
  }
  check(ios, 13);
  if (nek < 0 || nek > mkbetb) {
    for (const int lu : {lunout, lunerr})
      rt::write(lu,
                "(' *** Meson-nucleon data file: ',I11,' antikaon energies, table EKBTAB "
                "holds ',I3,' ***')",
                nek, mkbetb);
    bad_file(13, "NUMBER OF ANTIKAON ENERGIES OUTSIDE 0.." + std::to_string(mkbetb));
  }
  rt::FArray<int, rt::Dim{1, 6}, rt::Dim{1, 2}, rt::Dim{1, 2}> lcx{};
  read_exact(14, kb.kbnout, kb.ipkbar);
  read_exact(15, lcx);
  for (int i = 0; i < 24; ++i) kb.lcxkbr.data()[i] = lcx.data()[i] != 0;
  rt::FArray<double, rt::Dim{1, 133}> row{};
  for (int ie = 1; ie <= nek; ++ie) {
    read_exact(15 + ie, row);
    // The energy, then the real and imaginary parts of the partial-wave amplitudes.
    check_values(15 + ie, std::span<const double>(&row(1), 1), 1e-30, kPmax, "ANTIKAON ENERGY");
    check_values(15 + ie, std::span<const double>(&row(2), 132), -100, 100, "AMPLITUDE");
    kb.ekbtab(ie) = row(1);
    int k = 2;
    for (int in = 1; in <= 3; ++in)
      for (int iw = 1; iw <= 11; ++iw) {
        kb.re0kba(ie, iw, in) = row(k++);
        kb.re1kba(ie, iw, in) = row(k++);
        kb.aim0kb(ie, iw, in) = row(k++);
        kb.aim1kb(ie, iw, in) = row(k++);
      }
  }
  kb.nekbtb = nek;
  read_exact(16 + nek, kx.xskpnc, kx.xskmnc, kx.xsklnc);
  check_values(16 + nek, kx.xskpnc, 0, kSigmaMax, "KAON-NUCLEON CROSS SECTION");
  check_values(16 + nek, kx.xskmnc, 0, kSigmaMax, "KAON-NUCLEON CROSS SECTION");
  check_values(16 + nek, kx.xsklnc, 0, kSigmaMax, "KAON-NUCLEON CROSS SECTION");
  read_exact(17 + nek, kx.pkpmnc, kx.pklonc, kx.pkpmax, kx.pkloax);
  check_values(17 + nek, kx.pkpmnc, 0, kPmax, "KAON MOMENTUM");
  check_values(17 + nek, kx.pklonc, 0, kPmax, "KAON MOMENTUM");
  check_values(17 + nek, kx.pkpmax, 0, kPmax, "KAON MOMENTUM");
  check_values(17 + nek, kx.pkloax, 0, kPmax, "KAON MOMENTUM");
  read_exact(18 + nek, kx.xskpla, kx.xskmia, kx.xskloa);
  check_values(18 + nek, kx.xskpla, 0, kSigmaMax, "KAON-NUCLEUS CROSS SECTION");
  check_values(18 + nek, kx.xskmia, 0, kSigmaMax, "KAON-NUCLEUS CROSS SECTION");
  check_values(18 + nek, kx.xskloa, 0, kSigmaMax, "KAON-NUCLEUS CROSS SECTION");
  read_exact(19 + nek, kx.akaxsc, kx.a23kxs);
  // Mass numbers of the reference nuclei and their 2/3 powers.
  check_values(19 + nek, kx.akaxsc, 0, 300, "MASS NUMBER");
  check_values(19 + nek, kx.a23kxs, 0, 300, "MASS NUMBER TO THE POWER 2/3");
  rt::close_unit(lunrdb);
}

double pincsg(int ip, int it, double pla, double algpla, double* piprsg) {
  const Cmpisg& c = cmpisg;
  const Pos q = locate(pla, algpla);
  if (q.above) above_message(" *** Pincsg:Pla,Pmxpis", pla);
  const int jsp = c.kptojs(ip), jst = c.kptojs(it);
  const int iel = c.ipirea(1, jst, jsp), icx = c.ipirea(2, jst, jsp), iin = c.ipiine(jst, jsp);
  piprsg[0] = channel(q, iel);
  piprsg[1] = (icx > 0 && pla > c.ppithr(icx)) ? channel(q, icx) : 0.0;
  piprsg[2] = q.j > npiimn ? (1.0 - q.w) * c.sgpiin(q.j, iin) + q.w * c.sgpiin(q.j + 1, iin) : 0.0;
  piprsg[3] = piprsg[4] = piprsg[5] = 0.0;
  return piprsg[0] + piprsg[1] + piprsg[2] + piprsg[3] + piprsg[4] + piprsg[5];
}

double piresg(int ir, double pla, double algpla) {
  const Pos q = locate(pla, algpla);
  if (q.above) above_message(" *** Piresg:Pla,Pmxpis", pla);
  if (cmpisg.ppithr(ir) >= pla) return 0.0;
  return channel(q, ir);
}

double pinccs(int ip, int it, double pla, double algpla, double& omcost) {
  const Cmpisg& c = cmpisg;
  int ir;
  if (ip < 0)
    ir = -ip;
  else if (it > 0)
    ir = c.ipirea(1, c.kptojs(it), c.kptojs(ip));
  else
    ir = c.ipirea(2, c.kptojs(-it), c.kptojs(ip));
  if (ir < 1 || ir > npirea) flabrt("PINCCS", "PINCCS_IR");
  if (c.ppithr(ir) >= pla) {
    omcost = 11.0;
    return -10.0;
  }
  const Pos q = locate(pla, algpla);
  if (q.above) {
    const int kproj = c.kpiire(1, ir), ktarg = c.kpiire(2, ir);
    if (c.kpiore(1, ir) == kproj) {
      scbscr(kproj, ktarg, pla, true, omcost);
      return 1.0 - omcost;
    }
    omcost = 9.992007221626409e-16;
    return 0.999999999999999;
  }
  const int j = q.j;
  const double w = q.w;
  double rpart;
  if (c.prrsdl < 0.0 || c.prrsdl > 1.0 || j > 40)
    rpart = flrndm();
  else
    rpart = c.npirvr <= 1 ? c.prrsdl : 1.0 - c.prrsdl - 2.5e-31;
  double u = flrndm();
  double cth;
  const double pj = c.pmnpis + (j - 1) * c.dppisg;
  if (c.ppithr(ir) >= pj) {
    const double s = c.sgpicu(20, j + 1, ir);
    const double den = c.sgpiis(j + 1, ir) + s;
    if (den > 0.0 && s / den > rpart)
      cth = sample_table(j + 1, ir, u * s);
    else
      cth = sample_isotropic(u);
  } else {
    const double a = (1.0 - w) * c.sgpicu(20, j, ir);
    const double b = w * c.sgpicu(20, j + 1, ir);
    const double rest = j <= 40 ? (1.0 - w) * c.sgpiis(j, ir) + w * c.sgpiis(j + 1, ir)
                                : (1.0 - w) * c.spislo(j, ir) + w * c.spislo(j + 1, ir);
    const double den = rest + a + b;
    if (den > 0.0 && (a + b) / den > rpart) {
      const double t = u * (a + b);
      if (a > t)
        cth = sample_table(j, ir, t / a * c.sgpicu(20, j, ir));
      else
        cth = sample_table(j + 1, ir, (t - a) / b * c.sgpicu(20, j + 1, ir));
    } else if (j <= 40) {
      cth = sample_isotropic(u);
    } else {
      // Forward peak exp(-b|t|) (1 + c t^2 ...), by rejection.
      const double bs = (1.0 - w) * c.bpislo(j, ir) + w * c.bpislo(j + 1, ir);
      const double cs = (1.0 - w) * c.cpislo(j, ir) + w * c.cpislo(j + 1, ir);
      const double m1 = paprop.am(c.kpiire(1, ir)), m2 = paprop.am(c.kpiire(2, ir));
      const double e = std::sqrt(m1 * m1 + pla * pla);
      const double s = m1 * m1 + m2 * m2 + 2.0 * e * m2;
      const double q2 = pla * pla * m2 * m2 / s;
      const double xmax = 4.0 * q2 * bs;
      double y = 0.0;
      bool accepted = false;
      for (int trial = 0; trial < 100000; ++trial) {
        y = -std::log(1.0 - u);
        if (y > xmax) {
          u = flrndm();
          continue;
        }
        if (cs > -5e-16) {
          accepted = true;
          break;
        }
        const double v = flrndm();
        const double f = std::exp((y / bs) * (y / bs) * cs);
        if (v < f) {
          accepted = true;
          break;
        }
        u = (v - f) / (1.0 - f);
      }
      if (!accepted) flabrt("PINCCS", "FORWARD PEAK NOT SAMPLED");
      cth = 1.0 - 0.5 * y / bs / q2;
    }
  }
  omcost = 1.0 - cth;
  return cth;
}

} // namespace voran
