// Monte-Carlo Glauber cross sections: total, coherent elastic, quasi-elastic, production and
// two-channel diffractive cross sections of a projectile on a nucleus, and the cumulative
// impact-parameter distribution of production collisions. The Glauber amplitude is averaged
// over sampled nucleon configurations and integrated over rings of impact parameter; for photon
// projectiles also over the mass of the photon's hadronic fluctuation, with its coherence
// length grouping the target nucleons along the beam. Results can be written to and read back
// from a cache file in the working directory.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>

#include "dpm/glauber.hpp"
#include "numerics/flabrt.hpp"
#include "photohadron/cross_sections.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglxs.hpp"
#include "records/dtpart.hpp"
#include "records/dtqvza.hpp"
#include "records/dtvdmp.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double kAmp = 0.938;
constexpr double kAmp2 = 0.879844;
constexpr double kGev2mb = 0.38938;
constexpr double kGev2fm = 0.1972;
constexpr double kAlphem = 1.0 / 137.0;
constexpr double kTiny25 = 1.0e-25;
constexpr double kPi = std::numbers::pi;
constexpr double kTwopi = 2.0 * std::numbers::pi;
constexpr int kMassPoints = 16;

// A running product of transmission amplitudes (real and imaginary part).
struct Cplx {
  double re, im;
};

// The cache file: open flag, first-read flag and the name (12 characters for messages).
struct CacheFile {
  bool open = false;
  bool first_read = true;
  std::string name;
};
CacheFile cache;

// Scratch state of one call (static: the routine is not re-entrant).
struct Scratch {
  double coop1[3 * glb_maxncl], coop2[3 * glb_maxncl];
  double coot1[3 * glb_maxncl], coot2[3 * glb_maxncl];
  Cplx pp11[glb_maxncl], pp12[glb_maxncl], pp21[glb_maxncl], pp22[glb_maxncl];
  double bprod[glb_ksiteb + 1];
};
Scratch scr;

std::string padded12(const std::string& s) {
  return s.size() >= 12 ? s : s + std::string(12 - s.size(), ' ');
}

void open_cache() {
  const std::string c(dtglgp.cglb.view());
  const std::size_t blank = c.find(' ');
  if (blank == 0) rt::stop_error("XSGLAU 1");
  const std::string name = c.substr(0, blank) + ".glb";
  // The cache lies in the working directory; a path would write or read elsewhere.
  if (name.find('/') != std::string::npos)
    rt::stop_error(" XSGLAU: the Glauber cache name " + name + " holds a '/'");
  rt::OpenSpec how;
  how.file = name;
  how.status = rt::Status::Unknown;
  if (rt::open_unit(dtqvza.ldat, how) != 0)
    rt::stop_error(" XSGLAU: cannot open the Glauber cache file " + name);
  cache.name = name;
  cache.open = true;
}

// bsite(ie, iq, slot, 1..nsiteb) gathered into / scattered from a contiguous buffer.
void gather_bsite(int ie, int iq, int slot, int n, double* buf) {
  for (int j = 1; j <= n; ++j) buf[j - 1] = dtglam.bsite(ie, iq, slot, j);
}

void bad_cache_read(int ios) {
  rt::stop_error(" XSGLAU: cannot read the Glauber cache file " + cache.name +
                 (ios < 0 ? " (end of file)" : " (malformed record)"));
}

void read_cache_entry(int na, int nb, int ie, int iq, int slot) {
  Dtglxs& g = dtglxs;
  Dtglam& a = dtglam;
  const int u = dtqvza.ldat;
  int kjproj = 0, ia = 0, ib = 0, istatb = 0, isiteb = 0;
  double ecm = 0;
  int ios = rt::read(u, "(5I10,E15.5)", kjproj, ia, ib, istatb, isiteb, ecm);
  if (ios != 0) bad_cache_read(ios);
  if (ia != na || ib != nb) {
    if (dtqvza.lpri > 4) {
      rt::write(dtqvza.lout, "(1X,A,A)", "XSGLAU: inconsistent input data in file ",
                padded12(cache.name));
      rt::write(dtqvza.lout, "(1X,A,4I10)", "(IA,IB,ISTATB,ISITEB) ", ia, ib, istatb, isiteb);
      rt::write(dtqvza.lout, "(1X,A,4I10)", "(NA,NB,NSTATB,NSITEB) ", na, nb, a.nstatb, a.nsiteb);
    }
    rt::stop_error(" XSGLAU: the Glauber cache entry is for another pair");
  }
  if (cache.first_read && dtqvza.lpri > 4)
    rt::write(dtqvza.lout, "(/,1X,A,A,A,/)", "XSGLAU: impact parameter distribution read from ",
              "file ", padded12(cache.name));
  ios = rt::read(u, "(6E12.5)", g.xstot(ie, iq, slot), g.xsela(ie, iq, slot), g.xsqep(ie, iq, slot),
                 g.xsqet(ie, iq, slot), g.xsqe2(ie, iq, slot), g.xspro(ie, iq, slot));
  if (ios != 0) bad_cache_read(ios);
  ios = rt::read(u, "(6E12.5)", g.xetot(ie, iq, slot), g.xeela(ie, iq, slot), g.xeqep(ie, iq, slot),
                 g.xeqet(ie, iq, slot), g.xeqe2(ie, iq, slot), g.xepro(ie, iq, slot));
  if (ios != 0) bad_cache_read(ios);
  double buf[glb_ksiteb];
  std::span<double> values(buf, a.nsiteb);
  ios = rt::read(u, "(7E11.4)", values);
  if (ios != 0) bad_cache_read(ios);
  for (int j = 1; j <= a.nsiteb; ++j) a.bsite(ie, iq, slot, j) = buf[j - 1];
  cache.first_read = false;
}

void write_cache_entry(int ijproj, int na, int nb, int ie, int iq, int slot) {
  const Dtglxs& g = dtglxs;
  const Dtglam& a = dtglam;
  const int u = dtqvza.ldat;
  rt::write(u, "(5I10,1P,E15.5)", ijproj, na, nb, a.nstatb, a.nsiteb, g.ecmnn(ie));
  rt::write(u, "(1P,6E12.5)", g.xstot(ie, iq, slot), g.xsela(ie, iq, slot), g.xsqep(ie, iq, slot),
            g.xsqet(ie, iq, slot), g.xsqe2(ie, iq, slot), g.xspro(ie, iq, slot));
  rt::write(u, "(1P,6E12.5)", g.xetot(ie, iq, slot), g.xeela(ie, iq, slot), g.xeqep(ie, iq, slot),
            g.xeqet(ie, iq, slot), g.xeqe2(ie, iq, slot), g.xepro(ie, iq, slot));
  double buf[glb_ksiteb];
  gather_bsite(ie, iq, slot, a.nsiteb, buf);
  rt::write(u, "(1P,7E11.4)", std::span<const double>(buf, a.nsiteb));
}

// Multiplies the running product p by the transmission factor (cr, ci), after flushing parts
// below 1e-25 to zero so that long products reach an exact zero.
inline void multiply(Cplx& p, double cr, double ci) {
  const double ar = std::abs(p.re) < kTiny25 ? 0.0 : p.re;
  const double ai = std::abs(p.im) < kTiny25 ? 0.0 : p.im;
  p.re = cr * ar - ci * ai;
  p.im = cr * ai + ci * ar;
}

// The two-channel amplitude sums over the groups: omega += (facdi1 (1 - T1) + facdi2 (1 - T2))/2
// and delta += facdi (T1 - T2)/2 with T1,2 = p^(1 - alpha -/+ gamma).
struct TwoChannel {
  double e1, e2, facdi1, facdi2, facdi;
  bool one_channel; // both exponents 1: T1 = T2 = p exactly
};

void amplitude_sums(const TwoChannel& tc, const Cplx* pp, int ngroups, Cplx& om, Cplx& di) {
  om = {0, 0};
  di = {0, 0};
  for (int k = 0; k < ngroups; ++k) {
    double t1r, t1i, t2r, t2i;
    if (pp[k].re == 0.0 && pp[k].im == 0.0) {
      t1r = t1i = t2r = t2i = 0.0;
    } else if (tc.one_channel) {
      t1r = t2r = pp[k].re;
      t1i = t2i = pp[k].im;
    } else {
      const double mod = std::hypot(pp[k].re, pp[k].im);
      const double arg = std::atan2(pp[k].im, pp[k].re);
      const double m1 = std::pow(mod, tc.e1), m2 = std::pow(mod, tc.e2);
      t1r = m1 * std::cos(tc.e1 * arg);
      t1i = m1 * std::sin(tc.e1 * arg);
      t2r = m2 * std::cos(tc.e2 * arg);
      t2i = m2 * std::sin(tc.e2 * arg);
    }
    om.re += 0.5 * (tc.facdi1 * (1.0 - t1r) + tc.facdi2 * (1.0 - t2r));
    om.im += 0.5 * (tc.facdi1 * (-t1i) + tc.facdi2 * (-t2i));
    di.re += 0.5 * tc.facdi * (t1r - t2r);
    di.im += 0.5 * tc.facdi * (t1i - t2i);
  }
}

// Re(a conj b) and |a|^2.
inline double re_conj(const Cplx& a, const Cplx& b) { return a.re * b.re + a.im * b.im; }

} // namespace

void dt_xsglau(int na, int nb, int jjproj, double xi, double q2i, double ecmi, int ie, int iq,
               int nidx) {
  Dtglxs& g = dtglxs;
  Dtglam& a = dtglam;
  const int ntarg = std::abs(nidx);
  if (ie != 1 || iq != 1)
    flabrt("DT_XSGLAU", "TABLES DTGLXS/DTGLAM HOLD ONE ENERGY AND ONE Q2 BIN");
  if (ntarg < 1 || ntarg > glb_ncompx) flabrt("DT_XSGLAU", "TABLE DTGLXS: SLOT OUT OF 1..100");
  if (na < 1 || na > glb_maxncl || nb < 1 || nb > glb_maxncl)
    flabrt("DT_XSGLAU", "NUCLEON CONFIGURATIONS: MASS NUMBER OUT OF 1..260");

  // 1. Projectile index (the proton for quasi-elastic neutrino scattering).
  const int ijproj = dtmodl.mcgene == 4 ? 1 : jjproj;
  if (ijproj < 1 || ijproj > 210) flabrt("DT_XSGLAU", "PROJECTILE INDEX OUT OF 1..210");
  const bool photon = ijproj == 7;
  // 2. Cache file.
  if (std::abs(dtglgp.ioglb) == 1 && !cache.open) open_cache();
  // 3. Bins of this call.
  g.nebini = ie;
  g.nqbini = iq;

  // 4. Kinematics.
  double s = ecmi * ecmi;
  double x = xi;
  g.q2 = q2i;
  if (x <= 0.0 && g.q2 <= 0.0 && s > 0.0) {
    g.q2 = 0.0001;
    x = g.q2 / (s + g.q2 - kAmp2);
  } else if (x <= 0.0 && g.q2 > 0.0 && s > 0.0) {
    x = g.q2 / (s + g.q2 - kAmp2);
  } else if (x > 0.0 && g.q2 <= 0.0 && s > 0.0) {
    g.q2 = x * (s - kAmp2) / (1.0 - x);
  } else if (x > 0.0 && g.q2 > 0.0) {
    s = g.q2 * (1.0 - x) / x + kAmp2;
  } else {
    if (dtqvza.lpri > 4) rt::write_l(dtqvza.lout, "XSGLAU: inconsistent input ", s, g.q2, x);
    rt::stop_error(" XSGLAU: inconsistent input (no c.m. energy, x or Q2)");
  }
  g.ecmnn(ie) = std::sqrt(s);
  g.q2g(iq) = g.q2;
  const double xnu = (s + g.q2 - kAmp2) / (2.0 * kAmp);

  // 5. Statistics and bins; the error estimate needs two configurations and the step two bins.
  a.nstatb = dtglgp.jstatb;
  a.nsiteb = std::min(dtglgp.jbinsb, glb_ksiteb);
  if (a.nstatb < 2 || a.nsiteb < 2)
    rt::stop_error(" XSGLAU: at least 2 configurations and 2 impact-parameter bins are needed");

  // 6. Radii and the impact-parameter range.
  const double rp = dt_rnclus(na), rt_ = dt_rnclus(nb);
  double rproj = 0, rtarg = 0;
  if (photon) {
    a.rash(1) = 0.0;
    a.rbsh(ntarg) = rt_;
    a.bmax(ntarg) = 2.0 * rt_;
    rproj = 0.0;
    rtarg = rt_;
  } else {
    if (nidx < 0) {
      a.rash(1) = rp;
      a.rbsh(ntarg) = rt_;
    } else {
      a.rash(ntarg) = rp;
      a.rbsh(1) = rt_;
    }
    a.bmax(ntarg) = 2.0 * (rp + rt_);
    rproj = nidx < 0 ? a.rash(1) : a.rash(ntarg);
    rtarg = nidx < 0 ? a.rbsh(ntarg) : a.rbsh(1);
  }
  a.bstep(ntarg) = a.bmax(ntarg) / (a.nsiteb - 1);

  // 7. Elastic slope and real-to-imaginary ratio.
  if (photon) {
    a.rosh = 0.1;
  } else if (ijproj <= 12) {
    if (dtmodl.mcgene == 2) {
      double ecm = g.ecmnn(ie), st = 0, si = 0, sd = 0;
      dt_wktxs(ijproj, 1, ecm, 0.0, st, si, sd, g.bslope, 0);
    } else {
      g.bslope = 8.5 * (1.0 + 0.065 * std::log(s));
    }
    const double rs = std::sqrt(s);
    a.rosh = rs <= 3.0 ? -0.43 : (rs <= 50.0 ? -0.63 + 0.175 * std::log(rs) : 0.1);
  } else {
    g.bslope = 6.0 * (1.0 + 0.065 * std::log(s));
    a.rosh = 0.01;
  }

  // 8. Hadron-nucleon cross section of the profile (fm^2).
  if (photon) {
    a.sigsh = dt_sigvp(x, g.q2) / 10.0;
  } else {
    const double m = dtpart.aam(ijproj);
    const double elab = (s - m * m - kAmp2) / (2.0 * kAmp);
    if (elab <= m)
      rt::stop_error(" XSGLAU: c.m. energy at or below the threshold of the projectile");
    const double plab = std::sqrt((elab - m) * (elab + m));
    double stot = 0, sela = 0;
    dt_xshn(ijproj, 1, plab, 0.0, stot, sela);
    a.sigsh = stot / 10.0;
  }

  // 9. Two-channel diffraction.
  TwoChannel tc{};
  double digamm = 0.0;
  if (dtmodl.mcgene == 2 && na == 1 && nb > 1 && !photon && dtdiha.dibeta >= 0.0) {
    dtdiha.dibeta = 0.2;
    digamm = std::sqrt(dtdiha.dialph * dtdiha.dialph + dtdiha.dibeta * dtdiha.dibeta);
    const double alpgam = dtdiha.dialph / digamm;
    tc.facdi1 = 1.0 - alpgam;
    tc.facdi2 = 1.0 + alpgam;
    tc.facdi = std::sqrt(tc.facdi1 * tc.facdi2);
    if (dtqvza.lpri > 4)
      rt::write_l(dtqvza.lout, "DIBETA,DIALPH,DIGAMM: ", dtdiha.dibeta, dtdiha.dialph, digamm);
  } else {
    dtdiha.dibeta = -1.0;
    dtdiha.dialph = 0.0;
    tc.facdi1 = 0.0;
    tc.facdi2 = 2.0;
    tc.facdi = 0.0;
  }
  tc.e1 = 1.0 - dtdiha.dialph - digamm;
  tc.e2 = 1.0 - dtdiha.dialph + digamm;
  tc.one_channel = tc.e1 == 1.0 && tc.e2 == 1.0;

  // 10. Clear the distribution and the sums.
  for (int i = 1; i <= a.nsiteb; ++i) {
    a.bsite(0, iq, ntarg, i) = 0.0;
    a.bsite(ie, iq, ntarg, i) = 0.0;
    scr.bprod[i] = 0.0;
  }
  double stot = 0, stot2 = 0, sela = 0, sela2 = 0, sqep = 0, sqep2 = 0, sqet = 0, sqet2 = 0;
  double sqe2 = 0, sqe22 = 0, spro = 0, spro2 = 0, sdel = 0, sdel2 = 0, sdqe = 0, sdqe2 = 0;
  const double facn = 1.0 / a.nstatb;

  // 11. Mass points of the photon's fluctuations (Gauss-Legendre in ln(M^2 + Q^2)).
  int jpoint = 1;
  double abszx[kMassPoints] = {}, weight[kMassPoints] = {};
  double rpnt = 0.0;
  const double q2 = g.q2;
  if (photon) {
    const Dtvdmp& v = dtvdmp;
    const double amlo2 = v.intrge(1) == 1   ? std::pow(3.0 * dtpart.aam(13), 2)
                         : v.intrge(1) == 2 ? std::pow(dtpart.aam(33), 2)
                                            : std::pow(dtpart.aam(96), 2);
    double amhi2 = v.intrge(2) == 1 ? s / 2.0 : (v.intrge(2) == 2 ? s / 4.0 : s);
    const double lim = std::pow(std::sqrt(s) - kAmp, 2);
    if (amhi2 >= lim) amhi2 = lim;
    wkt_gauset(std::log(amlo2 + q2), std::log(amhi2 + q2), kMassPoints, abszx, weight);
    jpoint = kMassPoints;
    int ipnt = 0;
    dt_poilik(nb, ntarg, g.ecmnn(ie), q2, ipnt, rpnt, 1);
  }

  // 12. Cache, table reader or computation.
  if (dtglgp.ioglb == 1) {
    read_cache_entry(na, nb, ie, iq, ntarg);
    return;
  }
  if (dtglgp.ioglb == 100) {
    double elab = 0.0;
    dt_glbset(ijproj, 0, 0, elab, 0);
    return;
  }

  // Per mass point: profile, flux weight, coherence length and point-like cross section.
  struct MassPoint {
    double gam, rca, fca, facm, dcoh, sigmvd, bslope;
  };
  MassPoint mp[kMassPoints];
  if (photon) {
    const Dtvdmp& v = dtvdmp;
    for (int im = 0; im < jpoint; ++im) {
      const double amv2 = std::exp(abszx[im]) - q2;
      const double r = amv2 < 16.0 ? 2.0 : (amv2 < 121.0 ? 10.0 / 3.0 : 11.0 / 3.0);
      const double den = amv2 + q2 + v.rl2;
      const double sigmvd = 10.0 * rpnt * a.sigsh / den;
      const double sigmv = (1.0 - rpnt) * a.sigsh / den;
      const double slope = 2.0 * (2.0 + dtpart.aam(32) * dtpart.aam(32) / (amv2 + q2) +
                                  0.25 * std::log(s / (amv2 + q2)));
      const double dcoh = v.ishad(3) == 1 ? 2.0 * xnu / (amv2 + q2) * kGev2fm : 1.0e10;
      const double facm = weight[im] * (kAlphem / (3.0 * kPi * (1.0 - x))) * r * amv2 /
                          (amv2 + q2) * (1.0 + v.epspol * q2 / amv2);
      const double gam = 10.0 / (2.0 * slope * kGev2mb);
      const double rca = sigmv * gam / kTwopi;
      mp[im] = {gam, rca, -a.rosh * rca, facm, dcoh, sigmvd, slope};
    }
    g.bslope = mp[jpoint - 1].bslope;
  } else {
    const double gam = 10.0 / (2.0 * g.bslope * kGev2mb);
    const double rca = a.sigsh * gam / kTwopi;
    mp[0] = {gam, rca, -a.rosh * rca, 1.0, 1.0e10, 0.0, g.bslope};
  }

  // 13. Monte-Carlo integration.
  const bool second = !dtglgp.lprod || photon;
  const int ngroups_max = photon ? nb : 1;
  double sdir = 0.0;
  const double bstep = a.bstep(ntarg);
  for (int is = 1; is <= a.nstatb; ++is) {
    double stotn = 0, selan = 0, sqepn = 0, sqetn = 0, sqe2n = 0, spron = 0, sdeln = 0, sdqen = 0;
    dt_conucl(scr.coop1, na, rproj, 0);
    dt_conucl(scr.coot1, nb, rtarg, 1);
    if (second) {
      dt_conucl(scr.coop2, na, rproj, 0);
      dt_conucl(scr.coot2, nb, rtarg, 1);
    }
    for (int ib = 1; ib <= a.nsiteb - 1; ++ib) {
      const double b = ib * bstep;
      const double facb = 10.0 * kTwopi * b * bstep;
      double stotb = 0, selab = 0, sqepb = 0, sqetb = 0, sqe2b = 0, sprob = 0, sdelb = 0, sdqeb = 0;
      sdir = 0.0;
      for (int im = 0; im < jpoint; ++im) {
        const MassPoint& m = mp[im];
        for (int k = 0; k < ngroups_max; ++k)
          scr.pp11[k] = scr.pp12[k] = scr.pp21[k] = scr.pp22[k] = {1.0, 0.0};
        double shi = 0.0;
        int int1 = 1, int2 = 1;
        for (int ina = 1; ina <= na; ++ina) {
          int kk1 = 1, kk2 = 1;
          int1 = int2 = 1;
          const double* p1 = scr.coop1 + 3 * (ina - 1);
          const double* p2 = scr.coop2 + 3 * (ina - 1);
          for (int inb = 1; inb <= nb; ++inb) {
            const double* t1 = scr.coot1 + 3 * (inb - 1);
            const double* t2 = scr.coot2 + 3 * (inb - 1);
            if (photon) {
              if (std::abs(t1[2] - scr.coot1[3 * (kk1 - 1) + 2]) > m.dcoh) {
                kk1 = inb;
                ++int1;
              }
              if (std::abs(t2[2] - scr.coot2[3 * (kk2 - 1) + 2]) > m.dcoh) {
                kk2 = inb;
                ++int2;
              }
            }
            {
              const double dx = b + t1[0] - p1[0], dy = t1[1] - p1[1];
              const double xy = m.gam * (dx * dx + dy * dy);
              if (xy <= 15.0) {
                const double e = std::exp(-xy);
                const double cr = 1.0 - m.rca * e, ci = -m.fca * e;
                multiply(scr.pp11[int1 - 1], cr, ci);
                const double mod2 = cr * cr + ci * ci;
                shi += mod2 > 0.0 ? std::log(mod2) : -1000.0;
              }
            }
            if (!second) continue;
            auto pair = [&](const double* t, const double* p, Cplx& prod) {
              const double dx = b + t[0] - p[0], dy = t[1] - p[1];
              const double xy = m.gam * (dx * dx + dy * dy);
              if (xy > 15.0) return;
              const double e = std::exp(-xy);
              multiply(prod, 1.0 - m.rca * e, -m.fca * e);
            };
            pair(t2, p1, scr.pp12[int2 - 1]);
            pair(t1, p2, scr.pp21[int1 - 1]);
            pair(t2, p2, scr.pp22[int2 - 1]);
          }
        }
        const double sprom = 1.0 - std::exp(shi);
        sprob += m.facm * sprom;
        if (second) {
          Cplx om11, om21, om12, om22, di11, di21, di12, di22;
          amplitude_sums(tc, scr.pp11, int1, om11, di11);
          amplitude_sums(tc, scr.pp21, int1, om21, di21);
          amplitude_sums(tc, scr.pp12, int2, om12, di12);
          amplitude_sums(tc, scr.pp22, int2, om22, di22);
          const double stotm = om11.re + om22.re;
          const double selam = re_conj(om11, om22);
          const double sqepm = re_conj(om11, om21) - selam;
          const double sqetm = re_conj(om11, om12) - selam;
          const double sqe2m = re_conj(om11, om11) - selam - sqepm - sqetm;
          const double sdelm = re_conj(di11, di22);
          const double sdqem = re_conj(di11, di21) - sdelm;
          stotb += m.facm * stotm;
          selab += m.facm * selam;
          sdelb += m.facm * sdelm;
          if (nb > 1) {
            sqepb += m.facm * sqepm;
            sdqeb += m.facm * sdqem;
          }
          if (na > 1) sqetb += m.facm * sqetm;
          if (na > 1 && nb > 1) sqe2b += m.facm * sqe2m;
        }
        if (photon) sdir += m.facm * m.sigmvd;
      }
      stotn += facb * stotb;
      selan += facb * selab;
      sqepn += facb * sqepb;
      sqetn += facb * sqetb;
      sqe2n += facb * sqe2b;
      spron += facb * sprob;
      sdeln += facb * sdelb;
      sdqen += facb * sdqeb;
      double p = 0.0;
      if (photon)
        p = stotb - selab - sqepb;
      else if (dtdiha.dibeta > 0.0)
        p = stotb - selab - sqepb - sqetb - sqe2b;
      else
        p = sprob;
      scr.bprod[ib + 1] += facn * facb * p;
    }
    stot += facn * stotn, stot2 += facn * stotn * stotn;
    sela += facn * selan, sela2 += facn * selan * selan;
    sqep += facn * sqepn, sqep2 += facn * sqepn * sqepn;
    sqet += facn * sqetn, sqet2 += facn * sqetn * sqetn;
    sqe2 += facn * sqe2n, sqe22 += facn * sqe2n * sqe2n;
    spro += facn * spron, spro2 += facn * spron * spron;
    sdel += facn * sdeln, sdel2 += facn * sdeln * sdeln;
    sdqe += facn * sdqen, sdqe2 += facn * sdqen * sdqen;
  }

  // 14. Results; 15. their statistical errors.
  g.xstot(ie, iq, ntarg) = stot + (photon ? nb * sdir : 0.0);
  g.xsela(ie, iq, ntarg) = sela;
  g.xsqep(ie, iq, ntarg) = sqep;
  g.xsqet(ie, iq, ntarg) = sqet;
  g.xsqe2(ie, iq, ntarg) = sqe2;
  g.xspro(ie, iq, ntarg) = sdel > 0.0 ? stot - sela - sqep - sqet - sqe2 : spro;
  g.xsdel(ie, iq, ntarg) = sdel;
  g.xsdqe(ie, iq, ntarg) = sdqe;
  const double dof = a.nstatb - 1;
  auto err = [dof](double q, double q2s) { return std::sqrt(std::abs(q2s - q * q) / dof); };
  g.xetot(ie, iq, ntarg) = err(stot, stot2);
  g.xeela(ie, iq, ntarg) = err(sela, sela2);
  g.xeqep(ie, iq, ntarg) = err(sqep, sqep2);
  g.xeqet(ie, iq, ntarg) = err(sqet, sqet2);
  g.xeqe2(ie, iq, ntarg) = err(sqe2, sqe22);
  g.xepro(ie, iq, ntarg) = err(spro, spro2);
  g.xedel(ie, iq, ntarg) = err(sdel, sdel2);
  g.xedqe(ie, iq, ntarg) = err(sdqe, sdqe2);

  // 16, 17. Cumulative distribution of production collisions. A projectile without
  // hadron-nucleon cross section has none: the distribution stays cleared.
  const double bnorm =
      photon ? g.xstot(ie, iq, ntarg) - g.xsela(ie, iq, ntarg) - g.xsqep(ie, iq, ntarg)
             : g.xspro(ie, iq, ntarg);
  if (bnorm > 0.0) {
    for (int i = 2; i <= a.nsiteb; ++i)
      a.bsite(ie, iq, ntarg, i) = a.bsite(ie, iq, ntarg, i - 1) + scr.bprod[i] / bnorm;
  }

  // 18. Cache entry.
  if (dtglgp.ioglb == -1 || dtglgp.ioglb == -100) write_cache_entry(ijproj, na, nb, ie, iq, ntarg);
}

// The cache file's unit is kept open for the run; a test or a new run closes it here.
void dt_xsglau_reset_cache() {
  if (cache.open) rt::close_unit(dtqvza.ldat);
  cache = CacheFile();
}

} // namespace voran
