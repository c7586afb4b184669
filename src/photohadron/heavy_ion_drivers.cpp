// Photon-photon and photon-hadron collisions of the equivalent photons of fast nuclei: the
// spectrum of a point charge of the nuclear mass with a coherent virtuality range (photons
// emitted inside a nucleus, and pairs of overlapping nuclei, removed), or the impact-parameter
// flux outside the nuclear radius with the overlap of the two nuclei removed; photon-hadron
// runs keep only diffractive events.
#include <cmath>
#include <string>

#include "photohadron/driver_common.hpp"
#include "photohadron/heavy_ion_flux.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/pofcut.hpp"
#include "records/pofsrc.hpp"
#include "records/pomdls.hpp"
#include "records/powght.hpp"

namespace voran {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kAmp = 0.938, kAmp2 = kAmp * kAmp;

// Constants of a nucleus (na, nz) of energy een per nucleon.
struct Nucleus {
  double himass = 0, hima2 = 0, hiradi = 0, q2maxh = 0, alpha = 0, ee = 0, gamma = 0;
  Nucleus(double een, int na, int nz) {
    himass = 0.938 * na;
    hima2 = himass * himass;
    // 1.2 fm (6.084 GeV^-1) times A^(1/3), the exponent as the single-precision 0.333.
    hiradi = 6.084 * std::pow(static_cast<double>(na), 0.3330000042915344);
    q2maxh = 2.0 / (hiradi * hiradi);
    alpha = static_cast<double>(nz) * nz / 137.0;
    ee = een * na;
    gamma = ee / himass;
  }
  // A largest virtuality of a side kept at the coherence limit (unset: the limit).
  void bound_q2max(double& q2max) const {
    q2max = std::min(q2max, q2maxh);
    if (q2max < 1e-20) q2max = q2maxh;
  }
  double q2low(double q2min, double y) const { return drv::q2low(q2min, hima2, y); }
  // Spectrum weight: (alpha / 2 pi) W / y is dN/dy of the side.
  double w(double q2min, double q2max, double y) const {
    const double ql = q2low(q2min, y);
    return drv::flux_weight(1 + (1 - y) * (1 - y), hima2, y, ql, q2max);
  }
  // Virtuality at fixed y, uniform in ln Q^2 with the mass correction.
  double q2(double y, double ql, double q2max, const char* who) const {
    if (pomdls.ipamdl(174) != 1) return ql;
    const double yeff = 1 + (1 - y) * (1 - y);
    const double lq = std::log(q2max / ql);
    drv::TryBound bound{who};
    for (;;) {
      const double q = ql * std::exp(dt_rndm(ql) * lq);
      if (dt_rndm(q) <= (yeff - 2 * (1 - y) * ql / q) / yeff) return q;
      bound.fail();
    }
  }
};

// Dashes under a heading.
std::string dashes(const std::string& s) { return std::string(s.size(), '-'); }

void heading(const std::string& title) {
  if (drv::talk()) rt::write(poinou.lo, "(2(/1X,A))", title, dashes(title));
}

// Lower y limit of a side raised to the c.m.-energy limit ymi (messages of the driver).
void raise_ymin(double& ymin, double ymi, const std::string& who, int side,
                const std::string& prefix) {
  const bool talk = drv::talk();
  const std::string k = std::to_string(side);
  if (ymi > ymin) {
    if (talk)
      rt::write(poinou.lo, "(/1X,A,2E12.5)", who + " ymin" + k + " increased to (old/new)", ymin,
                ymi);
    ymin = ymi;
  } else if (ymin > ymi && talk) {
    rt::write(poinou.lo, "(/1X,A,/1X,A,E12.5,A,E12.5)", prefix,
              "ECM-CUT CORRESPONDS TO YMIN" + k + " OF", ymi, "  INSTEAD OF", ymin);
  }
}

// Upper y limit of a side: the first fraction of the 100-point scan whose smallest virtuality
// reaches the cut-off.
void scan_q2(const Nucleus& n, double ymin, double& ymax, double q2min, double q2max,
             const std::string& msg) {
  for (int i = 1; i <= 100; ++i) {
    const double y = ymin * std::pow(ymax / ymin, (i - 1) / 99.0);
    if (1 - y <= 0 || n.q2low(q2min, y) >= q2max) {
      if (drv::talk()) rt::write(poinou.lo, "(/1X,A,2E12.4)", msg, ymax, y);
      ymax = std::min(ymax, y);
      return;
    }
  }
}

// The refusal of y limits that are not positive (their logarithms are taken).
bool y_positive(double ymin1, double ymin2, const char* who) {
  if (ymin1 > 0 && ymin2 > 0) return true;
  if (drv::talk())
    rt::write(poinou.lo, "(/1X,A,2E12.4)",
              std::string(who) + ":ERROR: Y limits not positive, no run (Ymin1,Ymin2)", ymin1,
              ymin2);
  return false;
}

// Photon of fraction y and virtuality q2 radiated by nucleus `side` (energy e, momentum along
// +z for side 1, -z for side 2, initial mass mini): source record and photon momentum.
void radiate(int side, double e, double pzini, double mini, double y, double q2, double* p) {
  auto& s = pofsrc;
  const double sg = side == 1 ? 1.0 : -1.0;
  s.pini(1, side) = 0;
  s.pini(2, side) = 0;
  s.pini(3, side) = sg * pzini;
  s.pini(4, side) = e;
  s.pini(5, side) = mini;
  const double yq = std::sqrt(q2 * (1 - y)), e1 = e * (1 - y), qe = q2 / (4 * e);
  double sf = 0, cf = 0;
  wkt_sfecfe(sf, cf);
  s.pfin(1, side) = yq * cf;
  s.pfin(2, side) = yq * sf;
  s.pfin(3, side) = sg * (e1 - qe);
  s.pfin(4, side) = e1 + qe;
  s.pfin(5, side) = 0;
  s.pfphi(side) = std::atan2(cf, sf);
  s.pfthe(side) = std::acos(std::clamp(sg * (e1 - qe) / (e1 + qe), -1.0, 1.0));
  s.gyy(side) = y;
  s.gq2(side) = q2;
  for (int i = 0; i < 4; ++i) p[i] = s.pini(i + 1, side) - s.pfin(i + 1, side);
}

// Stops the run when the smallest virtuality of a side reaches its largest (message msg).
void check_q2_range(double q2low, double q2max, const char* msg) {
  if (!(q2low >= q2max)) return;
  if (drv::talk()) rt::write(poinou.lo, "(/1X,A,2E12.4)", msg, q2low, q2max);
  wkt_abort();
}

// A y limit raised to the bound v that the other side's limit sets (message msg).
void raise_to(double& ymin, double v, const char* msg) {
  if (!(v > ymin)) return;
  if (drv::talk()) rt::write(poinou.lo, "(/1X,A,2E12.4)", msg, ymin, v);
  ymin = v;
}

// One photon of nucleus side iside: fraction y drawn uniform in ln y over l above ymin and
// kept with the spectrum weight (largest weight wgmax; a larger one is reported under label),
// its virtuality q2, and its impact parameter 1/Q outside twice the nuclear radius, written to
// the sources' record. False: the photon is refused.
bool side_photon(const Nucleus& n, int iside, double ymin, double q2min, double q2max, double l,
                 double wgmax, const char* label, const char* who, double& y, double& q2) {
  y = std::exp(std::log(ymin) + dt_rndm(y) * l);
  const double ql = n.q2low(q2min, y);
  if (q2max <= ql) return false;
  const double wgh = n.w(q2min, q2max, y);
  if (wgh > wgmax && drv::talk()) rt::write(poinou.lo, "(1X,A,3E12.5)", label, y, wgmax, wgh);
  if (dt_rndm(wgh) * wgmax > wgh) return false;
  q2 = n.q2(y, ql, q2max, who);
  auto& src = pofsrc;
  src.gaimp(iside) = 1 / std::sqrt(q2);
  const double ff2 = src.gaimp(iside) >= 2 * n.hiradi ? 1.0 : 0.0;
  return !(dt_rndm(ff2) >= ff2);
}

double mass2(const double* a, const double* b) {
  const double e = a[3] + b[3], x = a[0] + b[0], y = a[1] + b[1], z = a[2] + b[2];
  return e * e - x * x - y * y - z * z;
}

// Statistics of the fractions and virtualities of one photon side.
struct SideStats {
  double sy = 0, sy2 = 0, ymn = 1e30, ymx = 0, sq = 0, sq2 = 0, qmn = 1e30, qmx = 0;
  void add(double y, double q2) {
    sy += y;
    sy2 += y * y;
    ymn = std::min(ymn, y);
    ymx = std::max(ymx, y);
    sq += q2;
    sq2 += q2 * q2;
    qmn = std::min(qmn, q2);
    qmx = std::max(qmx, q2);
  }
};

// Summary lines of the fractions (and virtualities) of the sides listed.
void side_lines(const SideStats* st, const double* n, int k1, int k2, bool q2lines) {
  const int lo = poinou.lo;
  const char* fm = "(1X,A,1P2E12.4)";
  static const char* ay[2] = {"AVERAGE Y1,DY1               ", "AVERAGE Y2,DY2               "};
  static const char* ry[2] = {"SAMPLED Y RANGE PHOTON 1     ", "SAMPLED Y RANGE PHOTON 2     "};
  static const char* aq[2] = {"AVERAGE Q2,DQ2 PHOTON 1      ", "AVERAGE Q2,DQ2  PHOTON 2     "};
  static const char* rq[2] = {"SAMPLED Q2 RANGE PHOTON 1    ", "SAMPLED Q2 RANGE PHOTON 2    "};
  for (int k = k1; k <= k2; ++k) {
    double a, d;
    drv::average(st[k - 1].sy, st[k - 1].sy2, n[k - 1], a, d);
    rt::write(lo, fm, ay[k - 1], a, d);
  }
  for (int k = k1; k <= k2; ++k) rt::write(lo, fm, ry[k - 1], st[k - 1].ymn, st[k - 1].ymx);
  if (!q2lines) return;
  for (int k = k1; k <= k2; ++k) {
    double a, d;
    drv::average(st[k - 1].sq, st[k - 1].sq2, n[k - 1], a, d);
    rt::write(lo, fm, aq[k - 1], a, d);
    rt::write(lo, fm, rq[k - 1], st[k - 1].qmn, st[k - 1].qmx);
  }
}

// Equivalent-photon flux of side 1 on the 100-point grid, printed on request.
void w_flux_table(const Nucleus& n, double ymin, double ymax, double q2min, double q2max,
                  const std::string& head, const std::string& tail) {
  if (!(drv::talk() && podebg.ideb(30) > 0)) return;
  const double delly = std::log(ymax / ymin) / 99;
  rt::write(poinou.lo, "(/1X,A,I5)", head, 100);
  double flux = 0;
  for (int i = 1; i <= 100; ++i) {
    const double y = ymin * std::exp((i - 1) * delly);
    const double ql = n.q2low(q2min, y);
    const double w = ql < q2max ? n.alpha / (2 * kPi) * n.w(q2min, q2max, y) : 0.0;
    flux += w;
    rt::write(poinou.lo, "(5X,2E15.4)", y, w / y);
  }
  rt::write(poinou.lo, "(1X,A,E12.4)", tail, flux * delly);
}

void listing_m4(const Nucleus& n, int na, int nz, double een, int nevent, bool q2, double q2l1,
                double q2l2) {
  if (!drv::talk()) return;
  const int lo = poinou.lo;
  const auto& f = pofcut;
  rt::write(lo, "(/6X,A,2I4)", "MASS NUMBER, CHARGE NUMBER  ", na, nz);
  rt::write(lo, "(6X,A,E12.5)", "HADRON MASS (GeV)           ", n.himass);
  rt::write(lo, "(6X,A,E12.5)", "HADRON RADIUS (GeV**-1)     ", n.hiradi);
  if (q2) {
    rt::write(lo, "(6X,A,2E12.5)", "Q**2 RANGE PHOTON 1 (GEV**2)", q2l1, f.q2max1);
    rt::write(lo, "(6X,A,2E12.5)", "Q**2 RANGE PHOTON 2 (GEV**2)", q2l2, f.q2max2);
  } else {
    rt::write(lo, "(6X,A,E12.5)", "LORENTZ GAMMA               ", n.gamma);
  }
  rt::write(lo, "(6X,A,2E12.5)", "Y RANGE PHOTON 1            ", f.ymin1, f.ymax1);
  rt::write(lo, "(6X,A,2E12.5)", "Y RANGE PHOTON 2            ", f.ymin2, f.ymax2);
  rt::write(lo, "(6X,A,2E12.5)", "SQRT(S) PER NUCLEON, TOTAL  ", 2 * een, 2 * n.ee);
  if (nevent >= 0) rt::write(lo, "(6X,A,I10)", "EVENTS TO PROCESS           ", nevent);
}

// The first diffractive entry of the event record, with its mass above the minimum and a
// final-state proton (if any) above the minimum Feynman-x: the event is kept.
bool diffractive_selection(double een) {
  const auto& e = poevt1;
  int kd = 0;
  for (int i = 1; i <= e.nhep && kd == 0; ++i)
    if (e.isthep(i) == 30) kd = i;
  if (kd == 0) {
    if (drv::talk()) rt::write(poinou.lo, "(/,1X,A)", "WKT_GHHIOF: no diffractive entry found");
    wkt_prevnt(-1);
    return false;
  }
  if (e.phep(1, kd) < pomdls.parmdl(175)) return false;
  for (int i = 1; i <= e.nhep; ++i)
    if (e.isthep(i) == 1 && e.idhep(i) == 2212)
      return std::abs(e.phep(3, i)) / een >= pomdls.parmdl(72);
  return true;
}

struct Run {
  double p1[4] = {}, p2[4] = {};
  double sigmax = 0, sigcur = 0, weight = 0;
};
Run hiof, hiog, hhof, hhas;

void start(Run& s) {
  int irej = 0;
  drv::event(-1, s.p1, s.p2, s.sigmax, irej);
  drv::hists(-1, s.sigmax);
}

void finish(Run& s, int niter, const std::string& nohist) {
  int irej = 0;
  drv::event(-2, s.p1, s.p2, s.weight, irej);
  if (niter > 1) {
    drv::hists(-2, s.weight);
  } else if (drv::talk()) {
    rt::write(poinou.lo, "(1X,A,I4)", nohist, niter);
  }
}

} // namespace

void wkt_gghiof(int nevent, double een, int na, int nz) {
  const char* who = "WKT_GGHIOF";
  Run& s = hiof;
  auto& f = pofcut;
  auto& src = pofsrc;
  const int lo = poinou.lo;
  const bool talk = drv::talk();
  heading("WKT_GGHIOF:GAMMA-GAMMA EVENT GENERATION");
  if (!drv::events_requested(nevent, who)) return;
  const Nucleus n(een, na, nz);
  n.bound_q2max(f.q2max1);
  n.bound_q2max(f.q2max2);
  src.radsrc(1) = src.radsrc(2) = n.hiradi;
  src.amsrc(1) = n.himass;
  src.gamsrc(1) = src.gamsrc(2) = n.gamma;
  const double q = std::pow(f.ecmin / (2 * n.ee), 2);
  raise_ymin(f.ymin1, q, "WKT_GGHIOF:", 1, "WKT_GGHIOF:");
  raise_ymin(f.ymin2, q, "WKT_GGHIOF:", 2, "WKT_GGHIOF:");
  if (!y_positive(f.ymin1, f.ymin2, who)) return;
  double q2low1 = n.q2low(f.q2min1, f.ymin1), q2low2 = n.q2low(f.q2min2, f.ymin2);
  listing_m4(n, na, nz, een, nevent, true, q2low1, q2low2);
  check_q2_range(q2low1, f.q2max1, "WKT_GGHIOF:ERROR:INCONSISTENT Q**2 RANGE 1");
  check_q2_range(q2low2, f.q2max2, "WKT_GGHIOF:ERROR:INCONSISTENT Q**2 RANGE 2");
  src.idpsrc(1) = src.idpsrc(2) = 0;
  src.idbsrc(1) = src.idbsrc(2) = 0;
  scan_q2(n, f.ymin1, f.ymax1, f.q2min1, f.q2max1, "WKT_GGHIOF: ymax1 changed from/to");
  scan_q2(n, f.ymin2, f.ymax2, f.q2min2, f.q2max2, "WKT_GGHIOF: ymax2 changed from/to");
  raise_to(f.ymin1, q / f.ymax2, "WKT_GGHIOF: ymin1 changed from/to");
  raise_to(f.ymin2, q / f.ymax1, "WKT_GGHIOF: ymin2 changed from/to");
  w_flux_table(n, f.ymin1, f.ymax1, f.q2min1, f.q2max1,
               "WKT_GGHIOF: table of raw photon flux (side 1)",
               "WKT_GGHIOF: integrated flux (one side):");
  const double wgmax = n.w(f.q2min1, f.q2max1, f.ymin1) * n.w(f.q2min2, f.q2max2, f.ymin2);

  wkt_setpar(1, 22, 0, 0.0);
  wkt_setpar(2, 22, 0, 0.0);
  s.p1[0] = s.p1[1] = s.p2[0] = s.p2[1] = 0;
  s.p1[2] = s.p1[3] = f.ymax1 * n.ee;
  s.p2[2] = -f.ymax2 * n.ee;
  s.p2[3] = f.ymax2 * n.ee;
  start(s);
  long itry = 0, itrw = 0;
  SideStats st[2];
  const double ecfrac = f.ecmin * f.ecmin / (4 * n.ee * n.ee);
  const double l1 = std::log(f.ymax1 / f.ymin1), l2 = std::log(f.ymax2 / f.ymin2);
  drv::TryBound bound{who};
  for (int iev = 0; iev < nevent; ++iev) {
    bound.ok();
    double y1 = 0, y2 = 0, q2p1 = 0, q2p2 = 0;
    for (;;) {
      ++itry;
      for (;;) {
        ++itrw;
        y1 = std::exp(std::log(f.ymin1) + dt_rndm(y1) * l1);
        y2 = std::exp(std::log(f.ymin2) + dt_rndm(y2) * l2);
        if (y1 * y2 < ecfrac) {
          bound.fail();
          continue;
        }
        q2low1 = n.q2low(f.q2min1, y1);
        q2low2 = n.q2low(f.q2min2, y2);
        if (f.q2max1 <= q2low1 || f.q2max2 <= q2low2) {
          bound.fail();
          continue;
        }
        const double wgh = n.w(f.q2min1, f.q2max1, y1) * n.w(f.q2min2, f.q2max2, y2);
        if (wgh > wgmax && talk)
          rt::write(lo, "(1X,A,4E12.5)", "WKT_GGHIOF:WEIGHT ERROR:", y1, y2, wgmax, wgh);
        if (dt_rndm(wgh) * wgmax > wgh) {
          bound.fail();
          continue;
        }
        q2p1 = n.q2(y1, q2low1, f.q2max1, who);
        q2p2 = n.q2(y2, q2low2, f.q2max2, who);
        src.gaimp(1) = 1 / std::sqrt(q2p1);
        src.gaimp(2) = 1 / std::sqrt(q2p2);
        const double ff =
            (src.gaimp(1) >= n.hiradi ? 1.0 : 0.0) * (src.gaimp(2) >= n.hiradi ? 1.0 : 0.0);
        if (dt_rndm(ff) >= ff) {
          bound.fail();
          continue;
        }
        if (pomdls.iswmdl(26) > 0) {
          double b[2][2];
          for (int k = 0; k < 2; ++k) {
            double sf = 0, cf = 0;
            wkt_sfecfe(sf, cf);
            b[k][0] = sf * src.gaimp(k + 1);
            b[k][1] = cf * src.gaimp(k + 1);
          }
          const double bbabs = std::hypot(b[0][0] - b[1][0], b[0][1] - b[1][1]);
          if (bbabs < 2 * n.hiradi) {
            bound.fail();
            continue;
          }
        }
        radiate(1, n.ee, n.ee, 0.0, y1, q2p1, s.p1);
        radiate(2, n.ee, n.ee, 0.0, y2, q2p2, s.p2);
        const double w2 = mass2(s.p1, s.p2);
        if (!drv::mass_window(w2)) {
          bound.fail();
          continue;
        }
        drv::photon_sources(s.p1, s.p2, q2p1, q2p2);
        src.ighel(1) = src.ighel(2) = 1;
        int irej = 0;
        wkt_presel(5, irej);
        if (irej != 0) {
          bound.fail();
          continue;
        }
        break;
      }
      int irej = 0;
      drv::event(1, s.p1, s.p2, s.sigcur, irej);
      if (irej == 0) break;
      bound.fail();
    }
    st[0].add(y1, q2p1);
    st[1].add(y2, q2p2);
    drv::hists(1, powght.hswght(0));
  }
  const double ag = n.alpha / (2 * kPi);
  const double wgy = itry * wgmax / static_cast<double>(itrw) * ag * ag * l1 * l2;
  s.weight = wgy * s.sigmax * nevent / static_cast<double>(itry);
  drv::box(s.weight);
  if (talk) {
    rt::write(lo, "(//1X,A,3I10)", "WKT_GGHIOF:SUMMARY:NITER,ITRY,ITRW", nevent,
              static_cast<int>(itry), static_cast<int>(itrw));
    rt::write(lo, "(1X,A,1P2E12.4)", "EFFECTIVE WEIGHT (FLUX,TOTAL)", wgy, s.weight);
    const double nn[2] = {static_cast<double>(nevent), static_cast<double>(nevent)};
    side_lines(st, nn, 1, 2, true);
  }
  finish(s, nevent, "WKT_GGHIOF:NO OUTPUT OF HISTOGRAMS");
}

void wkt_gghiog(int nevent, double een, int na, int nz) {
  const char* who = "WKT_GGHIOG";
  Run& s = hiog;
  auto& f = pofcut;
  auto& src = pofsrc;
  const int lo = poinou.lo;
  const bool talk = drv::talk();
  heading("WKT_GGHIOG: gamma-gamma event generation");
  if (!drv::events_requested(nevent, who)) return;
  const Nucleus n(een, na, nz);
  src.radsrc(1) = src.radsrc(2) = n.hiradi;
  src.amsrc(1) = n.himass;
  src.gamsrc(1) = src.gamsrc(2) = n.gamma;
  const double q = std::pow(f.ecmin / (2 * n.ee), 2);
  raise_ymin(f.ymin1, q, "WKT_GGHIOG:", 1, "WKT_GGHIOG:");
  raise_ymin(f.ymin2, q, "WKT_GGHIOG:", 2, "WKT_GGHIOG:");
  if (!y_positive(f.ymin1, f.ymin2, who)) return;
  listing_m4(n, na, nz, een, nevent, false, 0, 0);
  src.idpsrc(1) = src.idpsrc(2) = 0;
  src.idbsrc(1) = src.idbsrc(2) = 0;
  auto ff = [&](double y) { return n.alpha * wkt_ggflcl(y * n.ee * n.hiradi / n.gamma) / y; };
  double ymax_scan2 = 0;
  for (int k = 1; k <= 2; ++k) {
    double& ymin = k == 1 ? f.ymin1 : f.ymin2;
    double& ymaxk = k == 1 ? f.ymax1 : f.ymax2;
    double ymax = std::isnan(ymaxk) ? 0.9999999 : std::min(ymaxk, 0.9999999);
    if (k == 2) ymax_scan2 = ymax;
    double ffmax = 0;
    for (int i = 1; i <= 100; ++i) {
      const double y = ymin * std::pow(ymax / ymin, (i - 1) / 99.0);
      const double v = ff(y);
      ffmax = std::max(ffmax, v);
      if (v < 1e-10 * ffmax) {
        if (talk)
          rt::write(lo, "(/1X,A,2E12.4)",
                    "WKT_GGHIOG: ymax" + std::to_string(k) + " changed from/to", ymaxk, y);
        ymaxk = std::min(ymaxk, y);
        break;
      }
    }
  }
  raise_to(f.ymin1, q / f.ymax2, "WKT_GGHIOG: ymin1 changed from/to");
  f.ymax1 = std::min(f.ymax1, ymax_scan2);
  raise_to(f.ymin2, q / f.ymax1, "WKT_GGHIOG: ymin2 changed from/to");
  static double tabcu[101], tabyl[101];
  const double delly = std::log(f.ymax1 / f.ymin1) / 99;
  tabyl[0] = std::log(f.ymin1);
  tabcu[0] = 0;
  const bool rows = talk && podebg.ideb(30) > 0;
  if (rows) rt::write(lo, "(/1X,A,I5)", "WKT_GGHIOG: table of raw photon flux (side 1)", 100);
  for (int i = 1; i <= 100; ++i) {
    const double y = std::exp(tabyl[0] + (i - 1) * delly);
    const double v = ff(y);
    tabcu[i] = tabcu[i - 1] + v * y;
    tabyl[i] = std::log(y);
    if (rows) rt::write(lo, "(5X,2E15.4)", y, v);
  }
  const double flux = delly * tabcu[100];
  if (rows) rt::write(lo, "(1X,A,E12.4)", "WKT_GGHIOG: integrated flux (one side):", flux);

  wkt_setpar(1, 22, 0, 0.0);
  wkt_setpar(2, 22, 0, 0.0);
  const double emax = f.ymax1 * n.ee;
  s.p1[0] = s.p1[1] = s.p2[0] = s.p2[1] = 0;
  s.p1[2] = s.p1[3] = emax;
  s.p2[2] = -emax;
  s.p2[3] = emax;
  start(s);
  long itry = 0, itrw = 0;
  SideStats st[2];
  drv::TryBound bound{who};
  for (int iev = 0; iev < nevent; ++iev) {
    bound.ok();
    double y1 = 0, y2 = 0;
    for (;;) {
      ++itry;
      for (;;) {
        ++itrw;
        y1 = drv::sample_log_table(tabcu, tabyl, delly, 100);
        y2 = drv::sample_log_table(tabcu, tabyl, delly, 100);
        const double e = n.ee;
        const double ini1[5] = {0, 0, e, e, 0}, ini2[5] = {0, 0, -e, e, 0};
        const double fin1[5] = {0, 0, (1 - y1) * e, (1 - y1) * e, 0};
        const double fin2[5] = {0, 0, -(1 - y2) * e, (1 - y2) * e, 0};
        drv::source_states(ini1, ini2, fin1, fin2, y1, y2, 0, 0);
        const double e1 = e - (1 - y1) * e, e2 = e - (1 - y2) * e;
        s.p1[0] = s.p1[1] = s.p2[0] = s.p2[1] = 0;
        s.p1[2] = s.p1[3] = e1;
        s.p2[2] = -e2;
        s.p2[3] = e2;
        const double w2 = (e1 + e2) * (e1 + e2) - (e1 - e2) * (e1 - e2);
        if (!drv::mass_window(w2)) {
          bound.fail();
          continue;
        }
        const double g1[5] = {0, 0, e1, e1, 0}, g2[5] = {0, 0, -e2, e2, 0};
        for (int i = 1; i <= 5; ++i) {
          src.pgam(i, 1) = g1[i - 1];
          src.pgam(i, 2) = g2[i - 1];
        }
        const double flx =
            wkt_ggflcl(e1 * n.hiradi / n.gamma) * wkt_ggflcl(e2 * n.hiradi / n.gamma);
        const double fcorr = wkt_ggflcr(0.0);
        const double wgx = flx > 0 ? (flx - fcorr) / flx : 0.0;
        if (dt_rndm(wgx) > wgx) {
          bound.fail();
          continue;
        }
        src.ighel(1) = src.ighel(2) = 1;
        int irej = 0;
        wkt_presel(5, irej);
        if (irej != 0) {
          bound.fail();
          continue;
        }
        break;
      }
      int irej = 0;
      drv::event(1, s.p1, s.p2, s.sigcur, irej);
      if (irej == 0) break;
      bound.fail();
    }
    st[0].add(y1, 0);
    st[1].add(y2, 0);
    drv::hists(1, powght.hswght(0));
  }
  const double wgy = flux * flux * itry / static_cast<double>(itrw);
  s.weight = wgy * s.sigmax * nevent / static_cast<double>(itry);
  drv::box(s.weight);
  if (talk) {
    rt::write(lo, "(//1X,A,3I12)", "WKT_GGHIOG:SUMMARY:NITER,ITRY,ITRW", nevent,
              static_cast<int>(itry), static_cast<int>(itrw));
    rt::write(lo, "(1X,A,1P2E12.4)", "EFFECTIVE WEIGHT (FLUX,TOTAL)", wgy, s.weight);
    const double nn[2] = {static_cast<double>(nevent), static_cast<double>(nevent)};
    side_lines(st, nn, 1, 2, false);
  }
  finish(s, nevent, "WKT_GGHIOG:NO OUTPUT OF HISTOGRAMS");
}

void wkt_ghhiof(int nevent, double een, int na, int nz) {
  const char* who = "WKT_GHHIOF";
  Run& s = hhof;
  auto& f = pofcut;
  auto& src = pofsrc;
  const int lo = poinou.lo;
  const bool talk = drv::talk();
  heading("WKT_GHHIOF: gamma-hadron event generation");
  if (!drv::events_requested(nevent, who)) return;
  if (!(een > kAmp)) {
    if (talk)
      rt::write(lo, "(/1X,A,E12.4)", "WKT_GHHIOF:ERROR: nucleon energy below its mass", een);
    return;
  }
  const Nucleus n(een, na, nz);
  n.bound_q2max(f.q2max1);
  n.bound_q2max(f.q2max2);
  src.radsrc(1) = src.radsrc(2) = n.hiradi;
  src.amsrc(1) = src.amsrc(2) = n.himass;
  src.gamsrc(1) = src.gamsrc(2) = n.gamma;
  // A diffractive system needs at least the mass of the lightest diffractive state.
  if (0.765 + pomdls.parmdl(46) > pomdls.parmdl(45) * f.ecmin) {
    const double enew = pomdls.parmdl(46) / pomdls.parmdl(45) + 0.1;
    if (talk)
      rt::write(lo, "(/1X,A,2E12.5)", "WKT_GHHIOF: ecmin corrected to (old/new)", f.ecmin, enew);
    f.ecmin = enew;
  }
  const double ymi = f.ecmin * f.ecmin / (4 * n.ee * een);
  raise_ymin(f.ymin1, ymi, "WKT_GHHIOF:", 1, "WKT_GHHIOF:");
  raise_ymin(f.ymin2, ymi, "WKT_GHHIOF:", 2, "WKT_GHHIOF:");
  if (!y_positive(f.ymin1, f.ymin2, who)) return;
  const double q2low1 = n.q2low(f.q2min1, f.ymin1), q2low2 = n.q2low(f.q2min2, f.ymin2);
  if (talk) {
    listing_m4(n, na, nz, een, -1, true, q2low1, q2low2);
    rt::write(lo, "(6X,A,2E12.5)", "INV.MASS PHOTON-HADRON      ", f.ecmin, f.ecmax);
    rt::write(lo, "(6X,A,E12.5)", "MIN. INV.MASS PHOTON-POMERON", pomdls.parmdl(175));
    rt::write(lo, "(6X,A,I10)", "EVENTS TO PROCESS           ", nevent);
  }
  check_q2_range(q2low1, f.q2max1, "WKT_GHHIOF:ERROR:INCONSISTENT Q**2 RANGE 1");
  check_q2_range(q2low2, f.q2max2, "WKT_GHHIOF:ERROR:INCONSISTENT Q**2 RANGE 2");
  src.idpsrc(1) = src.idpsrc(2) = 0;
  src.idbsrc(1) = src.idbsrc(2) = 0;
  scan_q2(n, f.ymin1, f.ymax1, f.q2min1, f.q2max1, "WKT_GHHIOF: ymax1 changed from/to");
  scan_q2(n, f.ymin2, f.ymax2, f.q2min2, f.q2max2, "WKT_GHHIOF: ymax2 changed from/to");
  w_flux_table(n, f.ymin1, f.ymax1, f.q2min1, f.q2max1,
               "WKT_GHHIOF: table of raw photon flux (side 1)",
               "WKT_GHHIOF: integrated flux (one side):");

  wkt_setpar(1, 22, 0, 0.0);
  wkt_setpar(2, 2212, 0, 0.0);
  const double pzn = std::sqrt(een * een - kAmp2);
  const double emax = std::max(f.ymax1, f.ymax2) * n.ee;
  s.p1[0] = s.p1[1] = s.p2[0] = s.p2[1] = 0;
  s.p1[2] = s.p1[3] = emax;
  s.p2[2] = -pzn;
  s.p2[3] = een;
  start(s);
  double wgmax[2] = {n.w(f.q2min1, f.q2max1, f.ymin1), n.w(f.q2min2, f.q2max2, f.ymin2)};
  if (pomdls.ipamdl(175) == 1)
    wgmax[1] = 0;
  else if (pomdls.ipamdl(175) == 2)
    wgmax[0] = 0;
  const double ll[2] = {std::log(f.ymax1 / f.ymin1), std::log(f.ymax2 / f.ymin2)};
  const double fac12 = ll[0] * wgmax[0] / (ll[0] * wgmax[0] + ll[1] * wgmax[1]);
  long itry = 0, itrw[2] = {0, 0};
  int niters[2] = {0, 0};
  SideStats st[2];
  double q2p[2] = {0, 0};
  const double pzA = std::sqrt(n.ee * n.ee - kAmp2);
  drv::TryBound bound{who};
  for (int iev = 0; iev < nevent; ++iev) {
    bound.ok();
    int iside = 1;
    double y = 0;
    for (;;) {
      ++itry;
      for (;;) {
        iside = dt_rndm(y) < fac12 ? 1 : 2;
        const int k = iside - 1;
        const double ymin = k == 0 ? f.ymin1 : f.ymin2, q2min = k == 0 ? f.q2min1 : f.q2min2,
                     q2max = k == 0 ? f.q2max1 : f.q2max2;
        ++itrw[k];
        if (!side_photon(n, iside, ymin, q2min, q2max, ll[k], wgmax[k],
                         k == 0 ? "WKT_GHHIOF:WEIGHT ERROR (1):" : "WKT_GHHIOF:WEIGHT ERROR (2):",
                         who, y, q2p[k])) {
          bound.fail();
          continue;
        }
        for (int j = 1; j <= 2; ++j) {
          const double sg = j == 1 ? 1.0 : -1.0;
          const double ini[5] = {0, 0, sg * pzA, n.ee, kAmp};
          for (int i = 1; i <= 5; ++i) src.pini(i, j) = ini[i - 1];
        }
        radiate(iside, n.ee, pzA, kAmp, y, q2p[k], s.p1);
        s.p2[0] = s.p2[1] = 0;
        s.p2[2] = iside == 1 ? -pzn : pzn;
        s.p2[3] = een;
        const double w2 = mass2(s.p1, s.p2);
        if (!drv::mass_window(w2)) {
          bound.fail();
          continue;
        }
        drv::photon_sources(s.p1, s.p2, q2p[0], q2p[1]);
        int irej = 0;
        wkt_presel(5, irej);
        src.ighel(1) = src.ighel(2) = 1;
        if (irej != 0) {
          bound.fail();
          continue;
        }
        break;
      }
      int irej = 0;
      drv::event(1, s.p1, s.p2, s.sigcur, irej);
      if (irej == 0 && diffractive_selection(een)) break;
      bound.fail();
    }
    ++niters[iside - 1];
    st[iside - 1].add(y, q2p[iside - 1]);
    drv::hists(1, powght.hswght(0));
  }
  const double wgy = (ll[0] * wgmax[0] + ll[1] * wgmax[1]) * itry /
                     static_cast<double>(itrw[0] + itrw[1]) * n.alpha / (2 * kPi);
  s.weight = wgy * s.sigmax * nevent / static_cast<double>(itry);
  drv::box(s.weight);
  if (talk) {
    rt::write(lo, "(//1X,A,/3X,6I12)",
              "WKT_GHHIOF:SUMMARY:  NITER,   NITERS1/2,   ITRY,    ITRW1,2", nevent, niters[0],
              niters[1], static_cast<int>(itry), static_cast<int>(itrw[0]),
              static_cast<int>(itrw[1]));
    rt::write(lo, "(1X,A,1P2E12.4)", "EFFECTIVE WEIGHT (FLUX,TOTAL)", wgy, s.weight);
    const double nn[2] = {static_cast<double>(niters[0]), static_cast<double>(niters[1])};
    side_lines(st, nn, 1, 2, true);
  }
  finish(s, nevent, "WKT_GHHIOF:NO OUTPUT OF HISTOGRAMS");
}

void wkt_ghhias(int nevent, double eep, double een, int na, int nz) {
  const char* who = "WKT_GHHIAS";
  Run& s = hhas;
  auto& f = pofcut;
  auto& src = pofsrc;
  const int lo = poinou.lo;
  const bool talk = drv::talk();
  heading("WKT_GHHIAS: hadron-gamma event generation");
  if (!drv::events_requested(nevent, who)) return;
  if (!(eep > kAmp) || !(een > kAmp)) {
    if (talk)
      rt::write(lo, "(/1X,A,2E12.4)", "WKT_GHHIAS:ERROR: beam energy below the nucleon mass", eep,
                een);
    return;
  }
  const Nucleus n(een, na, nz);
  n.bound_q2max(f.q2max2);
  src.radsrc(2) = n.hiradi;
  src.amsrc(2) = n.himass;
  src.gamsrc(2) = n.gamma;
  const double ymi = f.ecmin * f.ecmin / (4 * n.ee * eep);
  raise_ymin(f.ymin2, ymi, "WKT_GHHIOF:", 2, "WKT_GHHIOF:");
  if (!(f.ymin2 > 0)) {
    if (talk)
      rt::write(lo, "(/1X,A,E12.4)", "WKT_GHHIAS:ERROR: Y limit not positive, no run (Ymin2)",
                f.ymin2);
    return;
  }
  const double q2low2 = n.q2low(f.q2min2, f.ymin2);
  if (talk) {
    rt::write(lo, "(/6X,A,2I4)", "MASS NUMBER, CHARGE NUMBER  ", na, nz);
    rt::write(lo, "(6X,A,E12.5)", "HEAVY ION MASS (GeV)        ", n.himass);
    rt::write(lo, "(6X,A,E12.5)", "HEAVY ION  RADIUS (GeV**-1) ", n.hiradi);
    rt::write(lo, "(6X,A,2E12.5)", "Q**2 RANGE PHOTON 2 (GEV**2)", q2low2, f.q2max2);
    rt::write(lo, "(6X,A,2E12.5)", "Y RANGE PHOTON 2            ", f.ymin2, f.ymax2);
    rt::write(lo, "(6X,A,2E12.5)", "SQRT(S) PER NUCLEON, TOTAL  ", 2 * std::sqrt(een * eep),
              2 * std::sqrt(eep * n.ee));
    rt::write(lo, "(6X,A,2E12.5)", "INV.MASS HADRON-PHOTON      ", f.ecmin, f.ecmax);
    rt::write(lo, "(6X,A,I10)", "EVENTS TO PROCESS           ", nevent);
  }
  check_q2_range(q2low2, f.q2max2, "WKT_GHHIOF:ERROR:inconsistent Q**2 range 2");
  src.idpsrc(1) = src.idpsrc(2) = 0;
  src.idbsrc(1) = src.idbsrc(2) = 0;
  scan_q2(n, f.ymin2, f.ymax2, f.q2min2, f.q2max2, "WKT_GHHIOF: ymax2 changed from/to");
  w_flux_table(n, f.ymin2, f.ymax2, f.q2min2, f.q2max2,
               "WKT_GHHIAS: table of raw photon flux (side 2)", "WKT_GHHIAS: integrated flux:");

  wkt_setpar(1, 2212, 0, 0.0);
  wkt_setpar(2, 22, 0, 0.0);
  const double pzp = std::sqrt(eep * eep - kAmp2);
  s.p1[0] = s.p1[1] = s.p2[0] = s.p2[1] = 0;
  s.p1[2] = -pzp;
  s.p1[3] = eep;
  s.p2[2] = s.p2[3] = f.ymax2 * n.ee;
  start(s);
  const double wgmax2 = n.w(f.q2min2, f.q2max2, f.ymin2);
  const double l2 = std::log(f.ymax2 / f.ymin2);
  long itry = 0, itrw = 0;
  int niters = 0;
  SideStats st[2];
  const double pzA = std::sqrt(n.ee * n.ee - kAmp2);
  drv::TryBound bound{who};
  for (int iev = 0; iev < nevent; ++iev) {
    bound.ok();
    double y = 0, q2p2 = 0;
    for (;;) {
      ++itry;
      for (;;) {
        ++itrw;
        if (!side_photon(n, 2, f.ymin2, f.q2min2, f.q2max2, l2, wgmax2,
                         "WKT_GHHIOF:WEIGHT ERROR (2):", who, y, q2p2)) {
          bound.fail();
          continue;
        }
        const double ini1[5] = {0, 0, pzp, eep, kAmp};
        for (int i = 1; i <= 5; ++i) src.pini(i, 1) = ini1[i - 1];
        radiate(2, n.ee, pzA, kAmp, y, q2p2, s.p2);
        s.p1[0] = s.p1[1] = 0;
        s.p1[2] = pzp;
        s.p1[3] = eep;
        const double w2 = mass2(s.p1, s.p2);
        if (!drv::mass_window(w2)) {
          bound.fail();
          continue;
        }
        const double g1[5] = {0, 0, pzp, eep, kAmp};
        for (int i = 1; i <= 5; ++i) src.pgam(i, 1) = g1[i - 1];
        for (int i = 1; i <= 4; ++i) src.pgam(i, 2) = s.p2[i - 1];
        src.pgam(5, 2) = -std::sqrt(q2p2);
        src.ighel(2) = 1;
        int irej = 0;
        wkt_presel(5, irej);
        if (irej != 0) {
          bound.fail();
          continue;
        }
        break;
      }
      int irej = 0;
      drv::event(1, s.p1, s.p2, s.sigcur, irej);
      if (irej == 0 && diffractive_selection(een)) break;
      bound.fail();
    }
    ++niters;
    st[1].add(y, q2p2);
    drv::hists(1, powght.hswght(0));
  }
  const double wgy = l2 * wgmax2 * itry / static_cast<double>(itrw) * n.alpha / (2 * kPi);
  s.weight = wgy * s.sigmax * nevent / static_cast<double>(itry);
  drv::box(s.weight);
  if (talk) {
    rt::write(lo, "(//1X,A,/3X,4I12)", "WKT_GHHIOF:SUMMARY:  NITER,    NITERS,    ITRY,     ITRW",
              nevent, niters, static_cast<int>(itry), static_cast<int>(itrw));
    rt::write(lo, "(1X,A,1P2E12.4)", "EFFECTIVE WEIGHT (FLUX,TOTAL)", wgy, s.weight);
    const double nn[2] = {1.0, static_cast<double>(niters)};
    side_lines(st, nn, 2, 2, true);
  }
  finish(s, nevent, "WKT_GHHIOF: no output of histograms");
}

} // namespace voran
