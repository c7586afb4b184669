// Stopping-power tabulation at START. Every material that fills a region gets, for every
// charged-particle slot the run needs, a table of the restricted momentum loss rate on a grid
// equally spaced in ln p from 0.7 (0.4 with non-ionising-energy-loss scoring) of the lowest
// transport threshold up to the largest beam momentum. Three passes over the regions'
// materials: pair-production and bremsstrahlung losses of elements, then of compounds from
// their components, then the material constants and the ionisation and nuclear stopping with
// the material summary. The stored values carry the flattening factor (eta_s^3 + eta^3) /
// (1 + eta^3), which keeps the low-velocity rise of the tables linear in ln p.
#include "dedx/dpdx.hpp"
#include "dedx/dedx.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "dedx/analytic_stopping.hpp"
#include "dedx/dpdx_internal.hpp"
#include "dedx/mott.hpp"
#include "dedx/nuclear_stopping.hpp"
#include "dedx/range_tables.hpp"
#include "dedx/shell_data.hpp"
#include "numerics/flabrt.hpp"
#include "photonuclear/em_losses.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/brprhv.hpp"
#include "records/dpdxcm.hpp"
#include "records/enlssf.hpp"
#include "records/flgsco.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/qvzmat.hpp"
#include "records/thrscm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr int kSlots = dimpar::nallwp;
constexpr int kIon = -2, kProton = 1, kAlpha = -6;
constexpr int kNoTable = 1000000000;
constexpr int kDefaultPoints = dpdxcn::mndpdx;
constexpr double kDefaultRatio = dpdxcn::rmdpdx;
constexpr double kAmu = 0.93149432;
constexpr double kHalfPi = 1.5707963267948966;
constexpr int kMaxHarmonisations = 10000;

struct DpdxState {
  bool lfirst = true;
  int jpa[kSlots + 1] = {};
  double pthrmn = 0, amupmx = 1;
  int lpdpdh = 0, mpdpdh = 0, npdpdh = 0;
  int ipass = 0;
  long k0 = 0;
  int iahelp = 0, izhelp = 0, imhelp = 0;
};
DpdxState st;

int first_material_component(int m) { return qvzmat.icomp(m); }
int last_material_component(int m) { return qvzmat.icomp(m) + qvzcmp.icompl(m) - 1; }
bool is_compound(int m) { return qvzmat.icomp(m) >= 1; }

// The slots that get tables: 1..33 - mpdpdh, without HEAVYION when no isotope is held.
bool has_table(int ip) {
  if (ip > kSlots - st.mpdpdh) return false;
  return !(st.jpa[ip] == kIon && dpdxcm.iazmdp < 1);
}

double ratio_of(int m) { return dpdxcm.p1dpdx(1, m) > 1 ? dpdxcm.p1dpdx(1, m) : kDefaultRatio; }

// ---- Step 1: the slot map -------------------------------------------------------------------

void build_slot_map() {
  for (int jp = 1; jp <= kSlots; ++jp) {
    st.jpa[jp] = 0;
    for (int kp = -6; kp <= 64; ++kp) {
      if (dpdxcm.ijdpdx(kp) == jp) {
        st.jpa[jp] = kp;
        break;
      }
    }
    if (st.jpa[jp] == 0) flabrt("DPDX", "JPA WITH NO CORRESPONDENCE");
  }
}

// ---- Steps 3-5: particle range, momentum limits and switches -------------------------------

void particle_range() {
  Dpdxcm& d = dpdxcm;
  st.iahelp = st.izhelp = st.imhelp = 0;
  if (thrscm.lhvtrn) {
    st.lpdpdh = st.npdpdh = 6 - thrscm.khvtrn;
    st.mpdpdh = 0;
    const Ioiocm& io = ioiocm;
    if (io.iproa > io.iproz && io.iproz > 0 && d.iazmdp == 0) {
      d.iazmdp = io.iproa * 100 + io.iproz * 100000 + io.iprom * 10000000;
      st.iahelp = io.iproa;
      st.izhelp = io.iproz;
      st.imhelp = io.iprom;
    } else if (d.iazmdp > 0) {
      st.iahelp = (d.iazmdp % 100000) / 100;
      st.izhelp = (d.iazmdp % 10000000) / 100000;
      st.imhelp = (d.iazmdp % 1000000000) / 10000000;
    }
    if (st.iahelp > 0) stiodp(st.iahelp, st.izhelp, st.imhelp, 0);
  } else {
    st.lpdpdh = 4;
    st.mpdpdh = parevt.lheavy ? 0 : 4;
    st.npdpdh = 7;
    d.iazmdp = 0;
  }
}

void momentum_limits() {
  Dpdxcm& d = dpdxcm;
  st.pthrmn = 1e30;
  // Electrons and positrons, which have no tables, and thresholds that are not positive do
  // not lower the grid.
  for (int kp = st.npdpdh - 6; kp <= 64; ++kp) {
    if (d.ijdpdx(kp) <= 0 || kp == kIon || !(thrscm.pthrij(kp) > 0)) continue;
    const int b = paprop.ibarch(kp) > 0 ? paprop.ibarch(kp) : 1;
    st.pthrmn = std::min(st.pthrmn, thrscm.pthrij(kp) / b);
  }
  st.pthrmn *= flgsco.lniels ? 0.4 : 0.7;
  if (beamcm.pbmmax <= 5e-16) cmpmax();
  d.pthrmx = beamcm.pbmmax;
  rt::write(lunout, "(/,2X,'*** dp/dx tab. generated up to',F11.2,' GeV/c/n ***')", d.pthrmx);
  st.amupmx = std::max(1, std::abs(paprop.ibarch(beamcm.ijbeam)));
  st.pthrmn *= st.amupmx;
  d.pthrmx *= st.amupmx;
}

void print_switches() {
  const Dpdxcm& d = dpdxcm;
  auto line = [](bool on, std::string_view yes, std::string_view no) {
    rt::write(lunout, "(/,3X,A)", on ? yes : no);
  };
  line(d.lzl1bk, "*** Barkas Z^3 corrections accounted for ***",
       "*** Barkas Z^3 corrections disregarded ***");
  line(d.lz2l2b, "*** Bloch  Z^4 corrections accounted for ***",
       "*** Bloch  Z^4 corrections disregarded ***");
  line(d.lhmott, "*** Mott Z - e corrections accounted for ***",
       "*** Mott Z - e corrections disregarded ***");
  line(d.lncddx, "*** Nuclear stopping power accounted for ***",
       "*** Nuclear stopping power disregarded ***");
}

// ---- Steps 7-8: thresholds and the common grid of compounds and their constituents ---------

void normalise_thresholds() {
  Brprhv& b = brprhv;
  for (int m = 1; m <= qvzmat.nmat; ++m) {
    b.t0pair(m) = b.t0pair(m) <= -5e-16 ? 1e30 : std::max(b.t0pair(m), 0.0);
    if (b.t0brem(m) < 5e-16) b.t0brem(m) = 1e30;
  }
}

bool same_threshold(double a, double b) {
  return std::fabs(a - b) <= 5e-16 * std::fabs(std::max(a, b));
}

bool contains(int j, int e) {
  for (int i = first_material_component(j); i <= last_material_component(j); ++i)
    if (qvzcmp.matnum(i) == e) return true;
  return false;
}

// One loss kind (pair or bremsstrahlung) of compound m: its flag, threshold, the running point
// count n and ratio r. Returns whether something changed.
template <typename Flag, typename Thr>
bool harmonise_kind(int m, Flag& flag, Thr& thr, double t, bool lower_bound, int& n, double& r) {
  Dpdxcm& d = dpdxcm;
  bool changed = false;
  thr(m) = t;
  for (int i = first_material_component(m); i <= last_material_component(m); ++i) {
    const int e = qvzcmp.matnum(i);
    flag(e) = true;
    if (same_threshold(thr(e), t) && d.nbdpdx(e) == n &&
        std::fabs(r - ratio_of(e)) <= 5e-16 * ratio_of(e))
      continue;
    thr(e) = t;
    d.nbdpdx(e) = n;
    d.p1dpdx(1, e) = r;
    changed = true;
    for (int j = 3; j < m; ++j) {
      if (!is_compound(j) || !flag(j) || !contains(j, e)) continue;
      const double rj = ratio_of(j);
      const bool above = lower_bound ? thr(j) > -5e-16 : true;
      if (d.nbdpdx(j) >= n && r >= 0.999999999999999 * rj && above &&
          thr(j) <= 1.000000000000001 * t)
        continue;
      n = std::max(n, d.nbdpdx(j));
      r = std::min(r, rj);
      auto set = [&](int x) {
        flag(x) = true;
        thr(x) = t;
        d.nbdpdx(x) = n;
        d.p1dpdx(1, x) = r;
      };
      set(j);
      for (int i2 = first_material_component(j); i2 <= last_material_component(j); ++i2)
        set(qvzcmp.matnum(i2));
    }
  }
  return changed;
}

void harmonise_compounds() {
  Brprhv& b = brprhv;
  Dpdxcm& d = dpdxcm;
  bool changed = true;
  for (int iter = 0; changed; ++iter) {
    if (iter >= kMaxHarmonisations) flabrt("DPDX", "COMPOUND GRIDS DO NOT SETTLE");
    changed = false;
    for (int m = 1; m <= qvzmat.nmat; ++m) {
      if (!is_compound(m) || !(b.lhpair(m) || b.lhbrem(m))) continue;
      double tp = b.t0pair(m), tb = b.t0brem(m), r = ratio_of(m);
      int n = d.nbdpdx(m);
      bool fp = b.lhpair(m), fb = b.lhbrem(m);
      for (int i = first_material_component(m); i <= last_material_component(m); ++i) {
        const int e = qvzcmp.matnum(i);
        fp = fp || b.lhpair(e);
        fb = fb || b.lhbrem(e);
        if (b.t0pair(e) >= -5e-16) tp = std::min(tp, b.t0pair(e));
        tb = std::min(tb, b.t0brem(e));
        n = std::max(n, d.nbdpdx(e));
        if (d.p1dpdx(1, e) > 1) r = std::min(r, d.p1dpdx(1, e));
      }
      b.lhpair(m) = fp;
      b.lhbrem(m) = fb;
      if (fp && harmonise_kind(m, b.lhpair, b.t0pair, tp, true, n, r)) changed = true;
      if (fb && harmonise_kind(m, b.lhbrem, b.t0brem, tb, false, n, r)) changed = true;
      d.nbdpdx(m) = n;
      d.p1dpdx(1, m) = r;
    }
  }
}

// ---- Steps 10-12: grid and storage of a material --------------------------------------------

void number_of_points(int m) {
  Dpdxcm& d = dpdxcm;
  if (d.nbdpdx(m) <= 0) d.nbdpdx(m) = kDefaultPoints;
  const double r0 = ratio_of(m);
  const double span = d.pthrmx / st.pthrmn;
  if (std::pow(span, 1.0 / (d.nbdpdx(m) - 1)) > r0)
    d.nbdpdx(m) = static_cast<int>(std::log(span) / std::log(r0)) + 2;
}

void reserve_storage(int m, int ir) {
  Dpdxcm& d = dpdxcm;
  const int n = d.nbdpdx(m);
  st.k0 = addrcm.kblnkl / 2;
  for (int ip = 1; ip <= kSlots; ++ip) {
    if (!has_table(ip)) continue;
    const long first = st.k0;
    d.kdpdxt(ip, m) = static_cast<int>(st.k0);
    st.k0 += n;
    auto aux = [&](int j, bool on) {
      if (on) {
        d.ndpdxt(j, ip, m) = static_cast<int>(st.k0);
        st.k0 += n;
      } else {
        d.ndpdxt(j, ip, m) = kNoTable;
      }
    };
    if (flgsco.lniels) {
      aux(1, true);
      aux(2, flgsco.luniel);
      aux(3, flgsco.lrniel);
      aux(4, flgsco.lredpa);
    } else if (d.lncddx) {
      aux(1, true);
      for (int j = 2; j <= 4; ++j) d.ndpdxt(j, ip, m) = kNoTable;
    }
    addrcm.kblnkl = 2 * st.k0;
    if (2 * st.k0 >= addrcm.mblnmx) {
      rt::write(lunout,
                "(/,1X,'***** Insufficient residual storage in blank',"
                "' common for dp/dx tabulations *****',/,"
                "1X,'***** Voran stopped in dpdx at material n. : ',I3,', region n. :',I5,"
                "' *****')",
                m, ir);
      rt::stop_error("");
    }
    for (long k = first + 1; k <= st.k0; ++k) blnkcm.dset(k, 0.0);
  }
  d.d0dpdx(m) = 0;
  Brprhv& b = brprhv;
  if (!(b.lhpair(m) && b.t0pair(m) >= -5e-16)) b.t0pair(m) = 1e30;
  if (!(b.lhbrem(m) && b.t0brem(m) > 5e-16)) b.t0brem(m) = 1e30;
}

void slot_grid(int ip, int m) {
  Dpdxcm& d = dpdxcm;
  const int ij = st.jpa[ip];
  const double am = paprop.am(ij);
  double pthr = 1e30;
  for (int kp = -6; kp <= 64; ++kp) {
    if (d.ijdpdx(kp) != ip) continue;
    double p;
    if (kp == kIon) {
      p = thrscm.ethrij(kAlpha) > 5e-16 ? thrscm.pthrij(kAlpha) * am / paprop.am(kAlpha)
                                        : thrscm.pthrij(kProton) * am / paprop.am(kProton);
    } else if (ip <= kSlots - st.lpdpdh) {
      p = thrscm.pthrij(kp);
    } else {
      p = thrscm.pthrij(kProton) * paprop.am(kp) / paprop.am(kProton);
    }
    pthr = std::min(pthr, p);
  }
  // A particle without a positive threshold starts at the run's lowest grid momentum.
  const double p0 =
      pthr > 0 && pthr < 1e30 ? (flgsco.lniels ? 0.4 : 0.7) * pthr : st.pthrmn / st.amupmx;
  const double u = std::max(1, std::abs(paprop.ibarch(ij))) / st.amupmx;
  d.p0dpdx(ip, m) = p0;
  d.p1dpdx(ip, m) = std::pow(u * d.pthrmx / p0, 1.0 / (d.nbdpdx(m) - 1));
}

// ---- Passes 1 and 2: pair-production and bremsstrahlung loss at the points ------------------

bool qualifies(int ip) { return ip <= kSlots - st.lpdpdh && st.jpa[ip] != kIon; }
int brems_code(int ij) { return ij < 0 ? 1000 - ij : ij; }

// Soft-photon suppression term v (pi/2 - atan(v/kappa)) of plasma ratio vcr0 for mass am.
double suppression(double vcr0, double am, double tbrem, double t) {
  const double v = vcr0 * 0.00051099906 / am;
  const double kappa = t > tbrem ? tbrem / t : 1.0;
  return v > 0 ? v * (kHalfPi - std::atan(v / kappa)) : 0.0;
}

void pair_brems_point(int ip, int m, int k) {
  const Dpdxcm& d = dpdxcm;
  Brprhv& b = brprhv;
  const int ij = st.jpa[ip];
  const double am = paprop.am(ij);
  const double p = d.p0dpdx(ip, m) * std::pow(d.p1dpdx(ip, m), k - 1);
  const double e = std::sqrt(p * p + am * am);
  const double t = p * p / (e + am);
  const double eta2 = p * p / (am * am);
  double dedxpa = 0, dedxbr = 0, dedxcm = 0;
  if (st.ipass == 1) {
    const bool ok = qualifies(ip) && eta2 >= 2000 / qvzmat.ztar(m);
    if (b.lhpair(m) && ok) heapai(ij, m, t, dedxpa, b.t0pair(m), qvzmat.rho(m), true);
    if (b.lhbrem(m) && ok) heabre(brems_code(ij), m, t, dedxbr, b.t0brem(m));
  } else {
    if (!is_compound(m)) flabrt("DPDX", "DPDX_ICOMP_IPASS");
    double hc = 0;
    if (b.lhbrem(m)) {
      if (b.vcr0br(m) <= 5e-16) {
        double s = 0;
        for (int i = first_material_component(m); i <= last_material_component(m); ++i)
          s += qvzmat.ztar(qvzcmp.matnum(i)) * qvzcmp.aocmbc(i);
        b.vcr0br(m) = std::sqrt(dpdxcm.rhorfl(m) * s * 1.2566370614359171e25 *
                                2.2376679937847588e-38 / 5.325136196211361e-5);
      }
      hc = suppression(b.vcr0br(m), am, b.t0brem(m), t);
    }
    for (int i = first_material_component(m); i <= last_material_component(m); ++i) {
      const int el = qvzcmp.matnum(i);
      const double share = qvzcmp.contnt(i) / qvzmat.rho(el);
      if (d.kdpdxt(1, el) >= 1) {
        const double s = blnkcm.dget(d.kdpdxt(ip, el) + k);
        double q = 0;
        if (b.lhbrem(m) && b.lhbrem(el) && s > 5e-16 && t > b.t0brem(el))
          q = -b.pcbrem(ip, el) * t * (suppression(b.vcr0br(el), am, b.t0brem(el), t) - hc);
        dedxcm += (s + q) * share;
        continue;
      }
      const bool ok = qualifies(ip) && eta2 >= 2000 / qvzmat.ztar(el);
      if (b.lhpair(m) && ok) {
        double a = 0;
        heapai(ij, el, t, a, b.t0pair(m), qvzcmp.contnt(i), true);
        dedxpa += a;
      }
      if (b.lhbrem(m) && ok) {
        double br = 0;
        heabre(brems_code(ij), el, t, br, b.t0brem(m));
        double q = 0;
        if (br > 5e-16)
          q = -b.pcbrem(ip, el) * t * (suppression(b.vcr0br(el), am, b.t0brem(m), t) - hc);
        dedxbr += (br + q) * share;
      }
    }
  }
  blnkcm.dset(d.kdpdxt(ip, m) + k, dedxpa + dedxbr + dedxcm);
}

// ---- Pass 3: the stopping power at the points ----------------------------------------------

void print_table_header(int m) {
  rt::write(lunout, "('1','    dE/dx tabulation printout for material # ',I4,' (\"',A8,'\")',/)", m,
            chqvzm.matnam(m));
}

void print_slot_header(int ij) {
  rt::write(lunout, "(//,'   Particle : ',A8)", chpprp.prname(ij));
  rt::write(lunout, "(A,A,A)", "   E_kin      dE/dx   ", "    eta   shell corr. restr.dE/dx",
            " nuc.dE/dx res.nuc.dE/dx");
  rt::write(lunout, "(A,A,/)", "   (GeV)    (GeV/cm)                        ",
            " (GeV/cm)   (GeV/cm)   (GeV/cm)  ");
}

void stopping_points(int ip, int m) {
  const Dpdxcm& d = dpdxcm;
  const Brprhv& b = brprhv;
  const int ij = st.jpa[ip];
  const double am = paprop.am(ij);
  const double rho = qvzmat.rho(m);
  const double ap = am / kAmu;
  const int z = paprop.ichrge(ij);
  const double tc = d.ldelta(m) ? d.t0dpdx(m) : 1e30;
  const bool print = d.lpdetb(m);
  if (print) print_slot_header(ij);
  for (int k = 1; k <= d.nbdpdx(m); ++k) {
    const double p = d.p0dpdx(ip, m) * std::pow(d.p1dpdx(ip, m), k - 1);
    const double e = std::sqrt(p * p + am * am);
    const double t = p * p / (e + am);
    const double eta = p / am, eta3 = eta * eta * eta;
    const long main = d.kdpdxt(ip, m) + k;
    const double dedxpb = (b.lhpair(m) || b.lhbrem(m)) ? -blnkcm.dget(main) : 0.0;
    stopping_point::Point pt;
    stopping_point::evaluate(ij, m, p, e, t, tc, true, pt);
    const double sr = pt.sr * rho, su = pt.su * rho;
    const double etfun = (d.etdpdx(m) + eta3) / (eta3 + 1);
    const double conv = e / p * etfun; // energy loss per cm to stored momentum loss
    double dpdxt = (sr + dedxpb) * e / p;
    if (d.letfun) dpdxt *= etfun;
    double dedxnc = 0, dedxdp = 0;
    if (flgsco.lniels) {
      double nl, nr, dp;
      dedxnc = -dedxnu(ap, z, m, t, true, nl, nr, dp);
      dedxdp = -dp;
      blnkcm.dset(d.ndpdxt(1, ip, m) + k, dedxnc * conv);
      if (flgsco.luniel) blnkcm.dset(d.ndpdxt(2, ip, m) + k, -nl * conv);
      if (flgsco.lrniel) blnkcm.dset(d.ndpdxt(3, ip, m) + k, -nr * conv);
      if (flgsco.lredpa) blnkcm.dset(d.ndpdxt(4, ip, m) + k, dedxdp * conv);
    } else if (d.lncddx) {
      dedxnc = denudx(ap, z, m, t, 2);
      blnkcm.dset(d.ndpdxt(1, ip, m) + k, dedxnc * conv);
    }
    blnkcm.dset(main, dpdxt + dedxnc * conv);
    if (print) {
      if (flgsco.lniels)
        rt::write(lunout, "(7(1X,1P,E10.3))", t, -su, eta, pt.c, pt.restricted ? -sr : -su, -dedxnc,
                  -dedxdp);
      else if (pt.restricted)
        rt::write(lunout, "(5(1X,1P,E10.3))", t, -su, eta, pt.c, -sr);
      else
        rt::write(lunout, "(4(1X,1P,E10.3))", t, -su, eta, pt.c);
    }
  }
}

// ---- Step 9: the passes --------------------------------------------------------------------

void copy_to_alternate(int m0, int m) {
  Dpdxcm& d = dpdxcm;
  Brprhv& b = brprhv;
  d.d0dpdx(m) = d.d0dpdx(m0);
  d.nbdpdx(m) = d.nbdpdx(m0);
  for (int ip = 1; ip <= kSlots; ++ip) {
    if (!has_table(ip)) continue;
    d.kdpdxt(ip, m) = d.kdpdxt(ip, m0);
    for (int j = 1; j <= 4; ++j) d.ndpdxt(j, ip, m) = d.ndpdxt(j, ip, m0);
    d.p0dpdx(ip, m) = d.p0dpdx(ip, m0);
    d.p1dpdx(ip, m) = d.p1dpdx(ip, m0);
  }
  d.ldelta(m) = d.ldelta(m0);
  b.lhpair(m) = b.lhpair(m0);
  b.lhbrem(m) = b.lhbrem(m0);
  d.t0dpdx(m) = d.t0dpdx(m0);
  d.tedpdx(m) = d.tedpdx(m0);
  b.t0pair(m) = b.t0pair(m0);
  b.t0brem(m) = b.t0brem(m0);
}

void copy_back(int m, int m0) {
  Dpdxcm& d = dpdxcm;
  d.d0dpdx(m0) = d.d0dpdx(m);
  d.t0dpdx(m0) = d.t0dpdx(m);
  d.etdpdx(m0) = d.etdpdx(m);
  d.avionp(m0) = d.avionp(m);
  d.aviont(m0) = d.aviont(m);
  d.ccster(m0) = d.ccster(m);
  d.xoster(m0) = d.xoster(m);
  d.xester(m0) = d.xester(m);
  d.amster(m0) = d.amster(m);
  d.aaster(m0) = d.aaster(m);
  d.d0ster(m0) = d.d0ster(m);
  d.rhorfl(m0) = d.rhorfl(m);
  d.gaspfl(m0) = d.gaspfl(m);
  qvzcmp.plivru(m0) = qvzcmp.plivru(m);
}

void pass_material(int m0, int ir) {
  Dpdxcm& d = dpdxcm;
  int m = m0;
  if (st.ipass == 3) {
    const int alt = d.maltmt(m0);
    if (alt > 0 && alt != m0) {
      copy_to_alternate(m0, alt);
      m = alt;
    }
  }
  d.d0dpdx(m) = std::fabs(d.d0dpdx(m));
  if (st.ipass < 3) {
    number_of_points(m);
    reserve_storage(m, ir);
    for (int ip = 1; ip <= kSlots; ++ip) {
      if (!has_table(ip)) continue;
      slot_grid(ip, m);
      for (int k = 1; k <= d.nbdpdx(m); ++k) pair_brems_point(ip, m, k);
    }
    return;
  }
  if (d.lpdetb(m)) print_table_header(m);
  dpdx_detail::material_constants(m);
  for (int ip = 1; ip <= kSlots; ++ip) {
    if (!has_table(ip)) continue;
    stopping_points(ip, m);
    d.p0dpdx(ip, m) = std::log(d.p0dpdx(ip, m));
    d.p1dpdx(ip, m) = std::log(d.p1dpdx(ip, m));
    d.p0dpdx(ip, m0) = d.p0dpdx(ip, m);
    d.p1dpdx(ip, m0) = d.p1dpdx(ip, m);
  }
  if (m != m0) copy_back(m, m0);
  dpdx_detail::material_summary(m0);
  psioin(m0);
}

void passes() {
  for (st.ipass = 1; st.ipass <= 3; ++st.ipass) {
    for (int ir = 1; ir <= qvzmat.nregs; ++ir) {
      const int m0 = qvzmat.medqvz(ir, 1);
      if (m0 <= 2) continue;
      if (st.ipass == 1 && (is_compound(m0) || dpdxcm.kdpdxt(1, m0) > 0)) continue;
      if (st.ipass == 2 && (!is_compound(m0) || dpdxcm.kdpdxt(1, m0) > 0)) continue;
      if (st.ipass == 3 && dpdxcm.d0dpdx(m0) > 5e-16) continue;
      pass_material(m0, ir);
    }
  }
}

void print_area(std::string_view what, long first, long last) {
  rt::write(lunout,
            "(/,1X,A,' location ',I9,' *****',/,1X,'***** end at location ',I9,"
            "' (I*4 addresses) *****')",
            what, first, last);
}

} // namespace

void dpdx() {
  Dpdxcm& d = dpdxcm;
  dedx_forget();
  if (st.lfirst) {
    st.lfirst = false;
    build_slot_map();
  }
  d.letfun = true;
  mttini();
  particle_range();
  momentum_limits();
  print_switches();
  // Start of the area, on a double word.
  const long k = addrcm.kblnkl;
  addrcm.kblnkl = k + 2;
  addrcm.kdpbgn = k + 3;
  if ((k + 2) % 2 != 0) {
    addrcm.kblnkl = k + 3;
    addrcm.kdpbgn = k + 4;
  }
  st.k0 = addrcm.kblnkl / 2;
  normalise_thresholds();
  dpdx_detail::choose_first_ip();
  harmonise_compounds();
  passes();
  addrcm.kdplst = addrcm.kblnkl;
  print_area("***** dp/dx tabulations in blank common start at", addrcm.kdpbgn, addrcm.kdplst);
  if (enlssf.nkdgfl > 0) hosufl();
  for (int m = 1; m <= dimpar::mxxmdf; ++m) {
    d.d0dpdx(m) = std::fabs(d.d0dpdx(m));
    if (d.kdpdxt(1, m) > 0) rangin(m);
  }
  rsiodp();
  if (d.iazmdp == 0) d.ijdpdx(kIon) = 0;
  print_area("***** Range tabulations in blank common start at", addrcm.krgbgn, addrcm.krglst);
}

} // namespace voran
