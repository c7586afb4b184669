// Fermi break-up of light excited nuclei.  At start-up: masses and indexes of the light-nucleus
// level list, and every break-up channel of every light system (N <= 22, Z <= 20, A <= 17) with
// its fragments, summed mass excess, Coulomb term, statistical weight factor, total-spin
// multiplicities and parity product; channels of larger systems point to channels of smaller
// ones for their remaining fragments.  Per event: choice of a channel by its phase-space weight,
// n-body explosion with the Coulomb energy of the charged fragments given to them afterwards,
// decay of unstable fragments, boost to the caller's frame and delivery of the fragments.
// MeV and MeV/c.
#include "nuclear/fermi_breakup.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "nuclear/deexcitation_driver.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/explod.hpp"
#include "nuclear/level_density.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "numerics/sorting.hpp"
#include "records/evaflg.hpp"
#include "records/evaprd.hpp"
#include "records/frbkcm.hpp"
#include "records/higfis.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int mxfbfr = 12;     // fragments of one break-up
constexpr int mxbrch = 6000;   // channels of one nucleus
constexpr int mxchrg = 8;      // charged fragments
constexpr double ekbrmn = 1.0; // width of the region below the Coulomb barrier
constexpr double prchmn = 0.02;
constexpr double encmna = 0.01, encmnb = 0.05;
constexpr double kTiny = 5e-16;

using iounit::lunerr;
using iounit::lunout;

bool has_levels(int n, int z) {
  const Frbkcm& f = frbkcm;
  return f.ipsind(n, z, 1) >= 1 && f.ipsind(n, z, 1) <= f.ipsind(n, z, 2);
}

// Fragment list of the current break-up.
struct List {
  int n = 0;
  std::array<int, mxfbfr> k{};
  std::array<double, mxfbfr> m{}, e{}, px{}, py{}, pz{};
};

// (e, p) from the frame moving with gamma g and gamma*beta (ex, ey, ez) into the target frame.
void boost(double g, double ex, double ey, double ez, double& e, double& px, double& py,
           double& pz) {
  const double d = ex * px + ey * py + ez * pz;
  const double t = d / (g + 1) + e;
  e = g * e + d;
  px += ex * t;
  py += ey * t;
  pz += ez * t;
}

// The inverse: from the target frame into the moving frame.
void unboost(double g, double ex, double ey, double ez, double& e, double& px, double& py,
             double& pz) {
  const double d = ex * px + ey * py + ez * pz;
  const double t = e - d / (g + 1);
  e = g * e - d;
  px -= ex * t;
  py -= ey * t;
  pz -= ez * t;
}

void append(List& l, int k, double m) {
  if (l.n >= mxfbfr) flabrt("FRMBRK", "STOP:FRMBRK-FRAGMENT-LIST-FULL");
  l.k[l.n] = k;
  l.m[l.n] = m;
  l.e[l.n] = m;
  l.px[l.n] = l.py[l.n] = l.pz[l.n] = 0;
  ++l.n;
}

// Two-body decay at rest of mass bm into particles at places i and j (masses set), boosted with
// the frame of the parent (g, eta).
void two_body(List& l, int i, int j, double bm, double g, double ex, double ey, double ez) {
  const double m1 = l.m[i], m2 = l.m[j];
  const double e1 = (bm + (m1 - m2) * (m1 + m2) / bm) / 2;
  const double pp = (e1 - m1) * (e1 + m1);
  if (pp < 0 || bm - e1 < m2 * (1 - 1e-15)) flabrt("FRMBRK", "STOP:FRMBRK-DECAY-BELOW-THRESHOLD");
  const double p = std::sqrt(pp);
  double u = 0, v = 0, w = 0;
  raco(u, v, w);
  l.e[i] = e1;
  l.px[i] = p * u;
  l.py[i] = p * v;
  l.pz[i] = p * w;
  l.e[j] = bm - e1;
  l.px[j] = -p * u;
  l.py[j] = -p * v;
  l.pz[j] = -p * w;
  boost(g, ex, ey, ez, l.e[i], l.px[i], l.py[i], l.pz[i]);
  boost(g, ex, ey, ez, l.e[j], l.px[j], l.py[j], l.pz[j]);
}

// Decays every particle-unstable fragment by the decay written in the level list; products are
// appended and examined in turn.  Returns the number of decays.
int unstable_stage(List& l) {
  const Frbkcm& f = frbkcm;
  int nunstb = 0;
  for (int k = 0; k < l.n; ++k) {
    const int s = l.k[k];
    int k1 = 0, k2 = 0;
    if (f.ifrbkz(s) == 4 && f.ifrbkn(s) == 4) {
      k1 = 6;
    } else if (f.ifbkst(s) == 0) {
      continue;
    } else if (f.ifbkst(s) < -900) {
      flabrt("FRMBRK", "STOP:FRMBRK-UNSTABLE");
    } else {
      const int c = std::abs(f.ifbkst(s));
      if (c > 10) {
        k1 = c % 10;
        k2 = c / 10;
      } else {
        k1 = c;
      }
    }
    if (k1 < 1 || k1 > 6 || k2 < 0 || k2 > 6) flabrt("FRMBRK", "STOP:FRMBRK-ABSURD-DECAY");
    const int nr = f.ifrbkn(s) - f.ifrbkn(k1) - (k2 > 0 ? f.ifrbkn(k2) : 0);
    const int zr = f.ifrbkz(s) - f.ifrbkz(k1) - (k2 > 0 ? f.ifrbkz(k2) : 0);
    if (nr < 0 || zr < 0 || nr > frbk::nxnfbk || zr > frbk::nxzfbk || !has_levels(nr, zr))
      flabrt("FRMBRK", "STOP:FRMBRK-ABSURD-DECAY");
    const int rem = f.ipsind(nr, zr, 1);
    ++nunstb;
    const double bm = l.m[k];
    const double g = l.e[k] / bm, ex = l.px[k] / bm, ey = l.py[k] / bm, ez = l.pz[k] / bm;
    l.k[k] = k1;
    l.m[k] = f.amfrbk(k1);
    if (k2 == 0) {
      append(l, rem, f.amfrbk(rem));
      two_body(l, k, l.n - 1, bm, g, ex, ey, ez);
    } else {
      append(l, k2, f.amfrbk(k2));
      append(l, rem, f.amfrbk(rem));
      const int i3[3] = {k, l.n - 2, l.n - 1};
      double am[3], et[3], px[3], py[3], pz[3];
      for (int i = 0; i < 3; ++i) am[i] = l.m[i3[i]];
      explod(3, am, bm, et, px, py, pz);
      for (int i = 0; i < 3; ++i) {
        const int j = i3[i];
        l.e[j] = et[i];
        l.px[j] = px[i];
        l.py[j] = py[i];
        l.pz[j] = pz[i];
        boost(g, ex, ey, ez, l.e[j], l.px[j], l.py[j], l.pz[j]);
      }
    }
  }
  return nunstb;
}

void reset_markers() { frbkcm.ifbchn = frbkcm.ifbnc1 = frbkcm.ifbnc2 = -1; }

void conservation_lines(const char* head, int npexpl, int nchrgd, int n8befr, int nunstb,
                        double etotex, double ec, double pxc, double pyc, double pzc) {
  rt::write_l(lunerr, head);
  rt::write_l(lunerr, " NPEXPL,NCHRGD,N8BEFR,NUNSTB,ETOTEX,ECHCK,PXCHCK,PYCHCK,PZCHCK", npexpl,
              nchrgd, n8befr, nunstb, etotex, ec, pxc, pyc, pzc);
}

} // namespace

bool lckfbk(int in, int iz) {
  if (in < 0 || iz < 0) return false;
  if (in <= frbk::mxnfbk && iz <= frbk::mxzfbk && has_levels(in, iz)) return true;
  if (in > iz) {
    if (iz > frbk::mxzfbk) return false;
    int core = iz;
    for (int n = std::min(in - 1, frbk::mxnfbk); n >= iz; --n) {
      if (has_levels(n, iz)) {
        core = n;
        break;
      }
    }
    const int count = in - core + 1;
    return count <= (iz <= 1 ? 7 : 6);
  }
  if (in > frbk::mxnfbk) return false;
  int core = in;
  for (int z = std::min(iz - 1, frbk::mxzfbk); z >= in; --z) {
    if (has_levels(in, z)) {
      core = z;
      break;
    }
  }
  const int count = iz - core + 1;
  return count <= (in <= 1 ? 7 : 6);
}

void frbkjp(int /*inres*/, int /*izres*/, int jjsprs, int iprres, int ifb, double ekavai,
            int& llmin, int& lorbmx, double* wlorbi) {
  const Frbkcm& f = frbkcm;
  const int jj = jjsprs;
  const int smin = f.ifbcha(6, ifb) % 1000, smax = f.ifbcha(6, ifb) / 1000;
  int par = f.ifbcha(9, ifb);
  if (par == 0) par = 2 * flrndm() - 1 < 0 ? -1 : 1;
  int ll = par * iprres < 0 ? 2 : 0;
  llmin = ll;
  if (smin == jj && smax == jj && ll == 0) {
    lorbmx = 0;
    wlorbi[0] = 1;
    return;
  }
  int nc = std::max(2, (smin - jj) / 4 + 2);
  for (int itry = 1;; ++itry) {
    const int tmax = ll + smax;
    const int tmin = ll <= smin ? smin - ll : (ll >= smax ? ll - smax : smin % 2);
    if (jj > tmax) {
      ll += 4 * ((jj - tmax + 3) / 4);
      llmin = ll;
      nc = itry + 1;
    } else if (jj < tmin) {
      ll += 4;
      llmin = ll;
      if (itry >= nc) {
        lorbmx = -1;
        return;
      }
    } else {
      break;
    }
  }
  if (ll / 2 > 36) {
    lorbmx = -1;
    return;
  }
  // Multiplicities of the channel spins, lowest first, five base-73 digits per word.
  std::array<int, 64> mu{};
  int wd[2] = {f.ifbcha(7, ifb), f.ifbcha(8, ifb)};
  double phi = 1;
  for (int k = 0; k <= (smax - smin) / 2 && smin + 2 * k < 64; ++k) {
    const int j = k / (frbk::jpwfbx + 1);
    if (j > 1) break;
    mu[smin + 2 * k] = wd[j] % frbk::ibfrbk;
    wd[j] /= frbk::ibfrbk;
    phi += mu[smin + 2 * k];
  }
  if (ll == 0) {
    lorbmx = 0;
    wlorbi[0] = (jj >= smin && jj <= smax && jj < 64 ? mu[jj] : 0) / phi;
    return;
  }
  const int l = ll / 2;
  lorbmx = l;
  if (2 * f.ifbpsf < ll) {
    wlorbi[l] = std::pow(f.frbkls, -l);
    return;
  }
  int c = 0;
  for (int s = smin; s <= smax && s < 64; s += 2) {
    if (mu[s] < 1) flabrt("FRBKJP", "STOP:FRBKJP-JJMULT(JJO,JJOLD)=0");
    const int lo = std::abs(s - ll), hi = s + ll;
    if (jj >= lo && jj <= hi && (jj - lo) % 2 == 0) c += mu[s];
  }
  const double b = l * (l + 1) * f.cenfbk(ifb);
  if (ekavai <= b) {
    wlorbi[l] = 0;
    return;
  }
  const double m = std::sqrt(1 - b / ekavai);
  const double pi4 = 0.78539816339744831;
  const double fm = pi4 * m + m * m * m * m * ((1 - pi4) - (1 - m * m) * 0.090625);
  wlorbi[l] = fm * c / phi;
}

void ecmsex(int npexpl, double etotex, double detcms, const double* amexpl, double* etexpl,
            double* pxexpl, double* pyexpl, double* pzexpl) {
  const double etot = etotex + detcms;
  if (npexpl == 2) {
    const double m1 = amexpl[0], m2 = amexpl[1];
    if (etot < m1 + m2) {
      rt::write_l(lunout, " *** Ecmsex: total energy < mass!!", etotex, etot, m1 + m2);
      flabrt("ECMSEX", "STOP:ECMSEX-AMTOT-ETOTEX");
    }
    double u = 0, v = 0, w = 0;
    const double p1 =
        std::sqrt(pxexpl[0] * pxexpl[0] + pyexpl[0] * pyexpl[0] + pzexpl[0] * pzexpl[0]);
    if (p1 > kTiny) {
      u = pxexpl[0] / p1;
      v = pyexpl[0] / p1;
      w = pzexpl[0] / p1;
    } else {
      raco(u, v, w);
    }
    const double e1 = ((m1 - m2) * (m1 + m2) / etot + etot) / 2;
    const double p = std::sqrt(std::max(0.0, (e1 - m1) * (e1 + m1)));
    etexpl[0] = e1;
    etexpl[1] = etot - e1;
    pxexpl[0] = p * u;
    pyexpl[0] = p * v;
    pzexpl[0] = p * w;
    pxexpl[1] = -p * u;
    pyexpl[1] = -p * v;
    pzexpl[1] = -p * w;
    return;
  }
  auto kinetic = [&](int i, double p2) {
    const double x = p2 / (amexpl[i] * amexpl[i]);
    return x < 2e-4 ? amexpl[i] * x / 2 * (1 - x / 4 * (1 - x / 2)) : etexpl[i] - amexpl[i];
  };
  double am = 0, t = 0, b = 0, a = 0;
  auto sums = [&] {
    t = b = a = 0;
    for (int i = 0; i < npexpl; ++i) {
      const double p2 = pxexpl[i] * pxexpl[i] + pyexpl[i] * pyexpl[i] + pzexpl[i] * pzexpl[i];
      t += kinetic(i, p2);
      b += p2 / etexpl[i];
      a += p2 * p2 / (etexpl[i] * etexpl[i] * etexpl[i]);
    }
  };
  for (int i = 0; i < npexpl; ++i) am += amexpl[i];
  sums();
  if (am >= etotex || etot <= am) {
    rt::write_l(lunout, " *** Ecmsex: total energy < mass!!", etotex, etot, am);
    flabrt("ECMSEX", "STOP:ECMSEX-AMTOT-ETOTEX");
  }
  const double tstar = t + detcms;
  const double eps = std::sqrt(5e-16 * etot * 1e-12 * (etot - am));
  double d = detcms;
  for (int icycl = 1;; ++icycl) {
    if (icycl > 1000) flabrt("ECMSEX", "STOP:ECMSEX-TOO-MANY-CYCLES");
    double alpha = 0;
    if (b > 0) {
      const double disc = std::max(0.0, b * b - 2 * a * d);
      alpha = 4 * d / (b + std::sqrt(disc));
    } else if (std::abs(d) > eps) {
      // Particles all at rest cannot take up energy by a common scaling of their momenta.
      flabrt("ECMSEX", "STOP:ECMSEX-PARTICLES-AT-REST");
    }
    if (icycl >= 4) {
      rt::write_l(lunerr, " *** Ecmsex:Denow,Detcms,Icycl,Alphap,Etotex,Npexpl,Ekexpl", d, detcms,
                  icycl, alpha, etotex, npexpl);
      for (int i = 0; i < npexpl; ++i) rt::write_l(lunerr, etexpl[i] - amexpl[i]);
    }
    if (alpha <= -1) flabrt("ECMSEX", "STOP:ECMSEX-AMTOT-ETOTEX");
    const double sc = std::sqrt(1 + alpha);
    for (int i = 0; i < npexpl; ++i) {
      pxexpl[i] *= sc;
      pyexpl[i] *= sc;
      pzexpl[i] *= sc;
      etexpl[i] = std::sqrt(amexpl[i] * amexpl[i] + pxexpl[i] * pxexpl[i] + pyexpl[i] * pyexpl[i] +
                            pzexpl[i] * pzexpl[i]);
    }
    sums();
    d = tstar - t;
    if (std::abs(d) <= eps) break;
  }
  double ec = etot, pxc = 0, pyc = 0, pzc = 0;
  for (int i = 0; i < npexpl; ++i) {
    ec -= etexpl[i];
    pxc -= pxexpl[i];
    pyc -= pyexpl[i];
    pzc -= pzexpl[i];
  }
  if (std::abs(ec) + std::abs(pxc) + std::abs(pyc) + std::abs(pzc) > 2e-15 * etot) {
    rt::write_l(lunerr, " *** Ecmsex:energy or momentum conservation failure:");
    rt::write_l(lunerr, " NPEXPL,ETOTNW,ECHCK,PXCHCK,PYCHCK,PZCHCK", npexpl, etot, ec, pxc, pyc,
                pzc);
  }
}

void frmbrk(int& iares, int& izres, double& amresd, double& excres, double& ekres, double& pxres,
            double& pyres, double& pzres, double& ptres, int& istres, int& ismres, int /*ihyres*/,
            const int* /*khyres*/, const double* /*bhyres*/, bool& lokfbk) {
  Frbkcm& f = frbkcm;
  const int inres = iares - izres;
  if (inres < 0 || izres < 0 || iares <= 0) {
    rt::write_l(lunout, " *** Frmbrk called with a nonsense residual nucleus ", iares, izres,
                " ***");
    flabrt("FRMBRK", "STOP:FRMBRK-IARES-IZRES-INRES");
  }
  // A single nucleon cannot break up.
  if (iares == 1) {
    lokfbk = false;
    reset_markers();
    return;
  }
  const double ares = iares;
  const double etotcm = amresd + excres;
  const double eteps = 2e-14 * etotcm;
  const double etepsl = 2e-13 * (etotcm + ekres);
  const double gamcms = (etotcm + ekres) / etotcm;
  const double etax = pxres / etotcm, etay = pyres / etotcm, etaz = pzres / etotcm;
  const double eexres = etotcm - ares * f.amufbk;
  const bool lfrgor = higfis.lfrgmn;
  if (inres > frbk::nxnfbk || izres > frbk::nxzfbk) {
    reset_markers();
    if (istres <= 0 || istres > f.iposst || f.ifbkst(istres) < -900) {
      lokfbk = false;
      return;
    }
    istres = -1;
    ismres = 0;
    lokfbk = lckfbk(inres, izres);
    return;
  }
  static List l;
  l.n = 0;
  int nchrgd = 0, n8befr = 0, nunstb = 0;
  double etotex = etotcm;
  enum class Entry { Boost, Unstable, Channel } entry = Entry::Channel;
  int ifb = 0;
  if (inres == 0 || izres == 0) {
    // A bag of identical nucleons.
    if (iares > 8) {
      for (const int u : {lunout, lunerr})
        rt::write_l(u, " *** Frmbrk: a bag of ", iares,
                    " identical nucleons, cannot be managed ***");
      lokfbk = false;
      reset_markers();
      return;
    }
    if (iares >= 7) {
      const float ex4 = static_cast<float>(excres);
      for (const int u : {lunout, lunerr})
        rt::write_l(u, " *** Frmbrk: we are dealing with a bag of ", iares, ex4,
                    " identical nucleons, go on folks! ***");
    }
    lokfbk = true;
    const int st = izres == 0 ? 1 : 2;
    double amtot = 0;
    for (int i = 0; i < iares; ++i) {
      append(l, st, f.amfrbk(st));
      amtot += l.m[i];
    }
    // The fragment masses are single precision: a bag at zero excitation (two protons left
    // without energy) sums to up to a few 1e-7 of its mass above the double-precision energy.
    if (amtot > etotex * (1 + 1e-6)) {
      for (const int u : {lunerr, lunout}) {
        rt::write_l(u, " *** Frmbrk: neutron/proton bag, total energy < mass!!", etotex, amtot,
                    iares, izres, l.n);
        for (int i = 0; i < l.n; ++i) rt::write_l(u, l.m[i]);
      }
      flabrt("FRMBRK", "STOP:FRMBRK-AMTOT-ETOTEX-BAG");
    }
    if (amtot >= etotex * 0.99999999999999) {
      // All at rest (append left them so).
    } else if (excres < 1e-4) {
      const int nphelp = iares / 2;
      const double m = l.m[0];
      const double ekhelp = excres / (2 * nphelp);
      const double ethelp = ekhelp + m;
      const double phelp = std::sqrt(ekhelp * (ethelp + m));
      for (int p = 0; p < nphelp; ++p) {
        double u = 0, v = 0, w = 0;
        raco(u, v, w);
        const int i = 2 * p, j = 2 * p + 1;
        l.e[i] = l.e[j] = ethelp;
        l.px[i] = phelp * u;
        l.py[i] = phelp * v;
        l.pz[i] = phelp * w;
        l.px[j] = -l.px[i];
        l.py[j] = -l.py[i];
        l.pz[j] = -l.pz[i];
      }
    } else {
      explod(l.n, l.m.data(), etotex, l.e.data(), l.px.data(), l.py.data(), l.pz.data());
    }
    entry = Entry::Boost;
  } else {
    const int ifb1 = f.ifbind(inres, izres, 1), ifb2 = f.ifbind(inres, izres, 2);
    if (ifb1 < 1 || ifb1 > ifb2) {
      reset_markers();
      lokfbk = false;
      return;
    }
    lokfbk = true;
    // Spin and parity of the initial state, for the orbital-momentum weights.
    int jjsprs = 0, iprres = 0;
    const int iznmin = std::min(izres, inres);
    if (f.ifbpsf >= 0) {
      const int ips1 = f.ipsind(inres, izres, 1), ips2 = f.ipsind(inres, izres, 2);
      const double epairn = 12 / std::sqrt(ares);
      int ipgrnd = 1;
      double eexmxx = -1;
      const bool eveven = inres % 2 == 0 && izres % 2 == 0;
      if (!has_levels(inres, izres)) {
        if (!eveven) ipgrnd = 2 * flrndm() - 1 < 0 ? -1 : 1;
      } else {
        double spaclv = 0;
        if (ips2 > ips1)
          spaclv = (f.eexfbk(ips2) - f.eexfbk(ips2 - 1)) / 2;
        else
          spaclv = eveven ? 0.1 : (iares % 2 == 1 ? epairn / 2 : epairn);
        eexmxx = f.eexfbk(ips2) + spaclv;
        ipgrnd = f.ifbkpr(ips1);
        if (ipgrnd == 0) ipgrnd = 2 * flrndm() - 1 < 0 ? -1 : 1;
      }
      int s = 0;
      if (istres > 0 && istres <= f.iposst) {
        s = istres;
      } else if (eexmxx > excres) {
        s = ips2;
        for (int i = ips1; i < ips2; ++i) {
          const double w1 = 2.0 * std::abs(f.ifbksp(i)) + 1,
                       w2 = 2.0 * std::abs(f.ifbksp(i + 1)) + 1;
          if ((w1 * f.eexfbk(i) + w2 * f.eexfbk(i + 1)) / (w1 + w2) > excres) {
            s = i;
            break;
          }
        }
      }
      if (s > 0) {
        jjsprs = std::abs(f.ifbksp(s));
        iprres = f.ifbkpr(s);
      } else {
        iprres = 0;
        const double r0 = 1.18 * std::cbrt(ares);
        const double rgbdin = 0.4 * amresd * r0 * r0;
        const int mode[2] = {evaflg.ilvmod, 0};
        double amx = 0, amn = 0;
        const double a = geta(excres, izres, inres, mode, 0, amx, amn);
        const double t = a > 0 && excres > 0 ? std::sqrt(excres / a) : 0;
        const double sig2 = t * rgbdin / (197.327053 * 197.327053);
        const double x = std::sqrt(-2 * sig2 * std::log(1 - flrndm()));
        jjsprs = iares % 2 + 2 * static_cast<int>(std::lround(x - 0.5));
      }
      if (iprres == 0) {
        const double p = std::exp(-0.5 * excres / epairn);
        const double r = flrndm();
        if (r < p) {
          iprres = ipgrnd;
        } else {
          const double r2 = (r - p) / (1 - p);
          iprres = 2 * r2 - 1 < 0 ? -1 : 1;
        }
      }
    }
    // Channel weights in order of increasing threshold.
    static std::array<double, mxbrch + 1> prfbch;
    static std::array<double, 37> wlorbi;
    prfbch[0] = 0;
    int nfbch = 0;
    bool lgdchn = false;
    const double alpha = izres > 1 ? 9.91 / (izres - 1) + 0.869 : 0;
    for (int c = ifb1; c <= ifb2; ++c) {
      const double ekqrea = eexres - f.exfrbk(c);
      if (ekqrea <= kTiny) break;
      double ekavai = ekqrea;
      if (f.coufbk(c) > kTiny) {
        ekavai = ekqrea - f.coufbk(c);
        if (ekavai < ekbrmn) ekavai = std::min(ekqrea, 1.0) * std::exp(alpha * (ekavai - 1));
      }
      if (nfbch >= mxbrch) flabrt("FRMBRK", "STOP:FRMBRK-CHANNEL-WEIGHT-TABLE-FULL");
      if (c == f.ifbchn && ekavai > kTiny) {
        for (int k = 1; k <= nfbch; ++k) prfbch[k] = 0;
        ++nfbch;
        prfbch[nfbch] = 1;
        lgdchn = true;
        break;
      }
      int llmin = 0, lorbmx = 0;
      if (f.ifbpsf >= 0) {
        frbkjp(inres, izres, jjsprs, iprres, c, ekavai, llmin, lorbmx, wlorbi.data());
        if (lorbmx < 0) {
          ++nfbch;
          prfbch[nfbch] = prfbch[nfbch - 1];
          continue;
        }
      } else {
        wlorbi[0] = 1;
      }
      ++nfbch;
      const int n = f.ifbcha(5, c);
      const double efbch = 1.5 * n - 2.5;
      double kin = std::pow(ekavai, efbch);
      if ((n == 2 && f.ifbcha(4, c) == f.ifbfrb) || c == f.ifbnc1 || c == f.ifbnc2) kin = 0;
      double wfbch = 0;
      if (kin > prchmn || iares <= 4 || (iares == 8 && izres == 6) || iznmin <= 1) {
        double wl = 0;
        for (int k = llmin / 2; k <= lorbmx; ++k) wl += wlorbi[k];
        wfbch = kin * f.sdmfbk(c) * wl;
        if (wfbch > 0) lgdchn = true;
      }
      prfbch[nfbch] = prfbch[nfbch - 1] + wfbch;
    }
    if (lgdchn) {
      const double rnbrkp = flrndm() * prfbch[nfbch];
      int k = 1;
      while (k <= nfbch && !(prfbch[k] > rnbrkp)) ++k;
      if (k > nfbch) flabrt("FRMBRK", "STOP:FRMBRK-NO-SELECTED-CHANNEL");
      ifb = ifb1 + k - 1;
      // The fragments of the channel.
      const int npexpl = f.ifbcha(5, ifb);
      append(l, f.ifbcha(3, ifb), 0);
      int next = f.ifbcha(4, ifb);
      while (next < 0) {
        const int c = -next;
        append(l, f.ifbcha(3, c), 0);
        next = f.ifbcha(4, c);
      }
      append(l, next, 0);
      if (l.n != npexpl) flabrt("FRMBRK", "STOP:FRMBRK-NPEXPL-JB");
      int nck = 0, zck = 0;
      for (int i = 0; i < l.n; ++i) {
        nck += f.ifrbkn(l.k[i]);
        zck += f.ifrbkz(l.k[i]);
      }
      if (nck != inres || zck != izres) {
        rt::write_l(lunout, " *** Frmbrk:Inres,Inck,Izres,Izck", inres, nck, izres, zck);
        rt::write_l(lunout, " *** Frmbrk:Npexpl,(Kpexpl(jb),jb=1,npexpl)", npexpl);
        for (int i = 0; i < l.n; ++i) rt::write_l(lunout, l.k[i]);
        flabrt("FRMBRK", "STOP:FRMBRK-INCK-IZCK");
      }
      entry = Entry::Channel;
    } else {
      // No channel open.
      reset_markers();
      bool whole = false;
      if (istres > 0 && istres <= f.iposst && std::abs(f.ifbkst(istres)) <= 899) {
        whole = true;
      } else {
        const int ips1 = f.ipsind(inres, izres, 1);
        if (!has_levels(inres, izres)) {
          istres = -1;
          ismres = 0;
          lokfbk = lckfbk(inres, izres);
          if (iares > 16 && lokfbk) istres = 0;
        } else {
          istres = f.ifbkst(ips1);
          ismres = 0;
        }
        const int istcmp = f.ifbpsf >= 0 ? 1 : 2;
        if (istres >= istcmp && istres <= 899) {
          istres = ips1;
          whole = true;
        } else if (istres != 0) {
          lokfbk = lckfbk(inres, izres);
          if (lokfbk) {
            const float a4 = static_cast<float>(excres), b4 = static_cast<float>(amresd),
                        c4 = static_cast<float>(eexres);
            for (const int u : {lunout, lunerr})
              rt::write_l(u, " *** Frmbrk: unable to break up an unstable nucleus!", iares, izres,
                          a4, b4, c4, " ***");
          }
          istres = -1;
        }
      }
      if (whole) {
        append(l, istres, etotcm);
        entry = Entry::Unstable;
      } else if (iares == 8 && izres == 4) {
        append(l, 6, f.amfrbk(6));
        append(l, 6, f.amfrbk(6));
        explod(2, l.m.data(), etotcm, l.e.data(), l.px.data(), l.py.data(), l.pz.data());
        entry = Entry::Boost;
      } else {
        return;
      }
    }
  }
  if (entry == Entry::Channel) {
    // Channel kinematics in the rest frame of the nucleus.
    std::array<int, mxfbfr> icorr{};
    iordin(std::span<int>(l.k.data(), l.n), std::span<int>(icorr.data(), l.n), l.n);
    std::array<int, mxfbfr> kphelp{};
    std::array<int, 2> kp8bef{};
    double amtot = 0;
    for (int i = 0; i < l.n; ++i) {
      const int s = l.k[i];
      l.m[i] = l.e[i] = f.amfrbk(s);
      kphelp[i] = f.ifrbkz(s);
      if (kphelp[i] > 0) ++nchrgd;
      if (f.ifrbkz(s) == 4 && f.ifrbkn(s) == 4) {
        if (n8befr >= 2) flabrt("FRMBRK", "STOP:FRMBRK-BE8-LIST-FULL");
        kp8bef[n8befr++] = i;
      }
      amtot += l.m[i];
    }
    if (nchrgd > mxchrg) flabrt("FRMBRK", "STOP:FRMBRK-CHARGED-LIST-FULL");
    const double ekqrea = eexres - f.exfrbk(ifb);
    double ekavai = ekqrea, ekcoul = 0;
    if (nchrgd > 1 && l.n > 2) {
      ekavai = ekqrea - f.coufbk(ifb);
      if (ekavai < ekbrmn) {
        const double alpha = 9.91 / (izres - 1) + 0.869;
        ekavai = std::min(ekqrea, 1.0) * std::exp(alpha * (ekavai - 1));
      }
      ekcoul = ekqrea - ekavai;
      etotex = etotcm - ekcoul;
    } else {
      if (f.coufbk(ifb) > kTiny && nchrgd == 0) flabrt("FRMBRK", "STOP:FRMBRK-COUFBK");
      etotex = etotcm;
    }
    if (amtot > etotex) {
      for (const int u : {lunerr, lunout}) {
        rt::write_l(u, " *** Frmbrk: normal explosion, total energy < mass!!", etotex, amtot,
                    ekqrea, iares, izres, l.n);
        for (int i = 0; i < l.n; ++i) rt::write_l(u, l.m[i]);
        if (ekcoul > kTiny) rt::write_l(u, " *** Ekcoul, Ekavai, Ekbrmn", ekcoul, ekavai, ekbrmn);
      }
      flabrt("FRMBRK", "STOP:FRMBRK-AMTOT-ETOTEX");
    }
    // Energy per nucleon: at very low energies some fragments stay at rest.
    double epernc = ekavai / ares, enucmn = 0;
    if (epernc < encmnb && l.n > 2) {
      if (epernc <= encmna) {
        enucmn = encmna;
      } else {
        const double q = (epernc - encmna) / (encmnb - encmna);
        enucmn = q > flrndm() ? encmna : encmnb;
      }
    }
    if (epernc < enucmn && l.n > 2) {
      int mpexpl = l.n, moving_charged = nchrgd;
      double etothl = etotex, ahelp = ares;
      do {
        const int i = mpexpl - 1;
        // The Coulomb energy needs at least one moving charged fragment to be shared.
        if (kphelp[i] > 0 && moving_charged == 1 && ekcoul > kTiny) break;
        if (kphelp[i] > 0) --moving_charged;
        ahelp -= f.ifrbkn(l.k[i]) + f.ifrbkz(l.k[i]);
        etothl -= l.m[i];
        --mpexpl;
        epernc = ekavai / ahelp;
      } while (epernc < enucmn && mpexpl > 2);
      explod(mpexpl, l.m.data(), etothl, l.e.data(), l.px.data(), l.py.data(), l.pz.data());
    } else {
      explod(l.n, l.m.data(), etotex, l.e.data(), l.px.data(), l.py.data(), l.pz.data());
    }
    if (nchrgd > 1) {
      // The Coulomb energy goes to the charged fragments in their own rest frame.
      std::array<double, mxchrg> ec{}, mc{}, xc{}, yc{}, zc{};
      double echrgd = 0, ptx = 0, pty = 0, ptz = 0;
      int ic = 0;
      for (int i = 0; i < l.n; ++i) {
        if (kphelp[i] <= 0) continue;
        ec[ic] = l.e[i];
        mc[ic] = l.m[i];
        xc[ic] = l.px[i];
        yc[ic] = l.py[i];
        zc[ic] = l.pz[i];
        echrgd += ec[ic];
        ptx += xc[ic];
        pty += yc[ic];
        ptz += zc[ic];
        ++ic;
      }
      const double pt2 = ptx * ptx + pty * pty + ptz * ptz;
      const double ptch = std::sqrt(pt2);
      const double umchrg = std::sqrt((echrgd - ptch) * (echrgd + ptch));
      double g = echrgd / umchrg, ex = ptx / umchrg, ey = pty / umchrg, ez = ptz / umchrg;
      double sc[4] = {umchrg, 0, 0, 0};
      for (int i = 0; i < nchrgd; ++i) {
        unboost(g, ex, ey, ez, ec[i], xc[i], yc[i], zc[i]);
        sc[0] -= ec[i];
        sc[1] -= xc[i];
        sc[2] -= yc[i];
        sc[3] -= zc[i];
      }
      if (std::abs(sc[0]) + std::abs(sc[1]) + std::abs(sc[2]) + std::abs(sc[3]) > eteps) {
        rt::write_l(lunerr, " *** Frmbrk_cms1:energy or momentum conservation failure:");
        rt::write_l(lunerr, " NCHRGD,UMCHRG,ECHCK,PXCHCK,PYCHCK,PZCHCK", nchrgd, umchrg, sc[0],
                    sc[1], sc[2], sc[3]);
      }
      echrgd += ekcoul;
      const double umnchr = std::sqrt((echrgd - ptch) * (echrgd + ptch));
      ecmsex(nchrgd, umchrg, umnchr - umchrg, mc.data(), ec.data(), xc.data(), yc.data(),
             zc.data());
      g = echrgd / umnchr;
      ex = ptx / umnchr;
      ey = pty / umnchr;
      ez = ptz / umnchr;
      double s2[4] = {echrgd, ptx, pty, ptz};
      for (int i = 0; i < nchrgd; ++i) {
        boost(g, ex, ey, ez, ec[i], xc[i], yc[i], zc[i]);
        s2[0] -= ec[i];
        s2[1] -= xc[i];
        s2[2] -= yc[i];
        s2[3] -= zc[i];
      }
      if (std::abs(s2[0]) + std::abs(s2[1]) + std::abs(s2[2]) + std::abs(s2[3]) > eteps) {
        rt::write_l(lunerr, " *** Frmbrk_cms2:energy or momentum conservation failure:");
        rt::write_l(lunerr, " NCHRGD,ECHRGD,ECHCK,PXCHCK,PYCHCK,PZCHCK", nchrgd, echrgd, s2[0],
                    s2[1], s2[2], s2[3]);
      }
      ic = 0;
      for (int i = 0; i < l.n; ++i) {
        if (kphelp[i] <= 0) continue;
        l.e[i] = ec[ic];
        l.px[i] = xc[ic];
        l.py[i] = yc[ic];
        l.pz[i] = zc[ic];
        ++ic;
      }
      if (ic != nchrgd) flabrt("FRMBRK", "STOP:FRMBRK-ICHRGD-NCHRGD");
      double s3[4] = {etotcm, 0, 0, 0};
      for (int i = 0; i < l.n; ++i) {
        s3[0] -= l.e[i];
        s3[1] -= l.px[i];
        s3[2] -= l.py[i];
        s3[3] -= l.pz[i];
      }
      if (std::abs(s3[0]) + std::abs(s3[1]) + std::abs(s3[2]) + std::abs(s3[3]) > eteps) {
        rt::write_l(lunerr, " *** Frmbrk_ch1:energy or momentum conservation failure:");
        rt::write_l(lunerr, " NPEXPL,ETOTEX,ECHCK,PXCHCK,PYCHCK,PZCHCK", l.n, etotex, s3[0], s3[1],
                    s3[2], s3[3]);
      }
    }
    // Beryllium-8 fragments become two helium-4 nuclei.
    for (int b = 0; b < n8befr; ++b) {
      const int i = kp8bef[b];
      const double bm = l.m[i];
      const double g = l.e[i] / bm, ex = l.px[i] / bm, ey = l.py[i] / bm, ez = l.pz[i] / bm;
      l.k[i] = 6;
      l.m[i] = f.amfrbk(6);
      append(l, 6, f.amfrbk(6));
      two_body(l, i, l.n - 1, bm, g, ex, ey, ez);
    }
    entry = Entry::Unstable;
  }
  if (entry == Entry::Unstable) nunstb = unstable_stage(l);
  // Boost into the caller's frame and check.
  int nonevp = 0, inoevp = -1;
  double ec = etotcm + ekres, pxc = pxres, pyc = pyres, pzc = pzres;
  for (int i = 0; i < l.n; ++i) {
    boost(gamcms, etax, etay, etaz, l.e[i], l.px[i], l.py[i], l.pz[i]);
    if (l.k[i] > 6) {
      ++nonevp;
      inoevp = i;
    }
    ec -= l.e[i];
    pxc -= l.px[i];
    pyc -= l.py[i];
    pzc -= l.pz[i];
  }
  if (std::abs(ec) + std::abs(pxc) + std::abs(pyc) + std::abs(pzc) > etepsl) {
    conservation_lines(" *** Frmbrk:energy or momentum conservation failure:", l.n, nchrgd, n8befr,
                       nunstb, etotex, ec, pxc, pyc, pzc);
    rt::write_l(lunerr, " Iares,Izres,", iares, izres);
    for (int i = 0; i < l.n; ++i)
      rt::write_l(lunerr, " Nfrgm,Infrg,Izfrg,", i + 1, f.ifrbkn(l.k[i]), f.ifrbkz(l.k[i]));
  }
  // The residual.
  ec = etotcm + ekres;
  pxc = pxres;
  pyc = pyres;
  pzc = pzres;
  if (nonevp == 1) {
    const int i = inoevp, s = l.k[i];
    const double m = l.m[i];
    izres = f.ifrbkz(s);
    iares = f.ifrbkn(s) + izres;
    ekres = l.e[i] - m;
    int izz0 = 0;
    amresd = iares * f.amufbk + exmsaz(iares, izres, f.lncmss, izz0);
    excres = std::max(m - amresd, 0.0);
    pxres = l.px[i];
    pyres = l.py[i];
    pzres = l.pz[i];
    ismres = 0;
    if (f.ifbkst(s) == 0) {
      istres = s;
    } else {
      for (const int u : {lunout, lunerr})
        rt::write_l(u, " *** Frmbrk: particle unstable res. nuc. left after break up", s, " ***");
      istres = -1;
    }
    const double p2 = pxres * pxres + pyres * pyres + pzres * pzres;
    if (p2 >= 2.5e-31) {
      ptres = std::sqrt(p2);
    } else {
      ptres = 0;
      rt::write_l(lunerr, " *** Frmbrk: ptres <= 0 ", p2, " ***");
    }
    ec -= amresd + excres + ekres;
    pxc -= pxres;
    pyc -= pyres;
    pzc -= pzres;
    --l.n;
    l.k[i] = l.k[l.n];
    l.m[i] = l.m[l.n];
    l.e[i] = l.e[l.n];
    l.px[i] = l.px[l.n];
    l.py[i] = l.py[l.n];
    l.pz[i] = l.pz[l.n];
  } else {
    if (nonevp > 1) higfis.lfrgmn = true;
    iares = izres = istres = ismres = 0;
    amresd = excres = ekres = pxres = pyres = pzres = ptres = 0;
  }
  // Delivery.
  ++deexcitation_marks.breakups;
  Evaprd& ev = evaprd;
  for (int i = 0; i < l.n; ++i) {
    const int s = l.k[i];
    const double m = l.m[i], t = l.e[i] - m;
    const double p = std::sqrt(l.px[i] * l.px[i] + l.py[i] * l.py[i] + l.pz[i] * l.pz[i]);
    double u = 0, v = 0, w = 0;
    if (p > kTiny) {
      u = l.px[i] / p;
      v = l.py[i] / p;
      w = l.pz[i] / p;
    } else {
      raco(u, v, w);
    }
    if (s > 6) {
      if (nonevp <= 1 && !lfrgor) flabrt("FRMBRK", "STOP:FRMBRK-NONEVP");
      if (higfis.nfiss >= Higfis::mxfiss) flabrt("FRMBRK", "STOP:FRMBRK-HIGFIS-FRAGMENT-LIST-FULL");
      const int j = ++higfis.nfiss;
      const int z = f.ifrbkz(s), a = f.ifrbkn(s) + z;
      int izz0 = 0;
      higfis.ppfis(j) = p;
      higfis.ekfis(j) = t;
      higfis.afiss(j) = a;
      higfis.zfiss(j) = z;
      higfis.amfis(j) = a * f.amufbk + exmsaz(a, z, f.lncmss, izz0);
      higfis.ufiss(j) = std::max(f.amfrbk(s) - higfis.amfis(j), 0.0);
      higfis.coslff(1, j) = u;
      higfis.coslff(2, j) = v;
      higfis.coslff(3, j) = w;
      higfis.ismfis(j) = 0;
      higfis.ihyfis(j) = 0;
      if (f.ifbkst(s) == 0) {
        higfis.istfis(j) = s;
      } else {
        higfis.istfis(j) = -1;
        for (const int uu : {lunout, lunerr})
          rt::write_l(uu, " *** Frmbrk: particle unstable state left after break up", s, " ***");
      }
    } else {
      if (ev.npevap >= evapdim::mxemev) flabrt("FRMBRK", "STOP:FRMBRK-EVAPRD-EMISSION-LIST-FULL");
      if (ev.nprtev(s) >= evapdim::mxprev) flabrt("FRMBRK", "STOP:FRMBRK-EVAPRD-PRODUCT-LIST-FULL");
      ev.ioprev(++ev.npevap) = s;
      const int j = ++ev.nprtev(s);
      ev.smevpe(s) += t;
      ev.eprtev(j, s) = t;
      ev.pprtev(j, s) = p;
      ev.iprtev(j, s) = s;
      ev.cosevp(1, j, s) = u;
      ev.cosevp(2, j, s) = v;
      ev.cosevp(3, j, s) = w;
    }
    ec -= m + t;
    pxc -= l.px[i];
    pyc -= l.py[i];
    pzc -= l.pz[i];
  }
  if (std::abs(ec) + std::abs(pxc) + std::abs(pyc) + std::abs(pzc) > etepsl)
    conservation_lines(" *** Frmbrk_f:energy or momentum conservation failure:", l.n, nchrgd,
                       n8befr, nunstb, etotex, ec, pxc, pyc, pzc);
  reset_markers();
}

} // namespace voran

namespace voran {

namespace {

constexpr double kE2 = 1.4399651731164018;  // e^2 (MeV fm)
constexpr double kHc3 = 1905897300.1248174; // (2 pi hbar c)^3 (MeV^3 fm^3)
constexpr int kMxCand = 6000;               // candidates of one system
constexpr int kMxLev = 8;                   // levels of one fragment list
// Doubled total spin of the coupling: the measured levels reach 2J = 16 (an 8+ level of 12-B),
// so that a high-spin level with a few nucleons couples beyond 2S = 20; the packed words still
// hold at most ten total spins of a channel.
constexpr int kMxSpin = 60;

void stop(const char* why) { flabrt("FRBKIN", why); }

// Work tables of the set-up, reused for every system.
struct Work {
  std::array<double, 18> a13{};  // A^(1/3)
  std::array<double, 9> fact{};  // k!
  std::array<double, 24> gamh{}; // Gamma(k/2)
  double f0 = 0;                 // uniform-sphere Coulomb factor of the current system
  double vol = 0;                // break-up volume of the current system
  int nsys = 0, zsys = 0;
  // Candidates.
  std::array<int, kMxCand + 1> cnf{}, c3{}, c4{};
  std::array<double, kMxCand + 1> cex{};
  // Sorted level lists of the surviving candidates.
  std::array<std::array<int, kMxLev>, kMxCand + 1> slev{};
  std::array<int, kMxCand + 1> snf{};
};

// Expands the fragment levels of (first level l3, second level or -channel l4); returns the
// number of levels or -1 when the list overflows.
int expand(int l3, int l4, int* lev, const char* e1, const char* e2) {
  const Frbkcm& f = frbkcm;
  int n = 0;
  lev[n++] = l3;
  int next = l4;
  while (next < 0) {
    const int c = -next;
    if (f.ifbcha(3, c) <= 0) stop(e1);
    if (n >= kMxLev) return -1;
    lev[n++] = f.ifbcha(3, c);
    next = f.ifbcha(4, c);
  }
  if (next <= 0) stop(e2);
  if (n >= kMxLev) return -1;
  lev[n++] = next;
  return n;
}

// Fills channel c of the current system from its sorted level list.  uniform: the Coulomb term
// is always the uniform-sphere difference (the systems of A <= 3).
void channel_values(Work& w, int c, const int* lev, int nf, int l3, int l4, double exsum,
                    bool uniform) {
  Frbkcm& f = frbkcm;
  const int na = w.nsys + w.zsys;
  // Spin factor, identical-fragment factor, masses, charges.
  double g = 1, ident = 1, prodm = 1, summ = 0, ex = 0, fz = 0;
  int run = 1, nchg = 0, nsum = 0, zsum = 0, par = 1;
  std::array<int, kMxSpin + 1> mu{}, nu{};
  mu[0] = 1;
  int smin = 0, smax = 0;
  for (int i = 0; i < nf; ++i) {
    const int l = lev[i];
    const int s = std::abs(f.ifbksp(l));
    g *= (s + 1) * f.weifbk(l);
    if (i > 0 && lev[i] == lev[i - 1]) {
      ++run;
    } else {
      ident *= w.fact[run];
      run = 1;
    }
    prodm *= f.amfrbk(l);
    summ += f.amfrbk(l);
    ex += f.eexfbk(l);
    const int zi = f.ifrbkz(l), ai = f.ifrbkn(l) + zi;
    nsum += f.ifrbkn(l);
    zsum += zi;
    if (zi > 0) ++nchg;
    fz += static_cast<double>(zi) * zi / w.a13[ai];
    par *= f.ifbkpr(l);
    // Couple s to every total spin reached so far.
    nu.fill(0);
    for (int t = smin; t <= smax; t += 2) {
      if (mu[t] < 1) stop("STOP:FRBKIN-JJHELP(JJO,JJOLD)=0");
      if (t + s > kMxSpin) stop("STOP:FRBKIN-JJSPMN-JJSPMX");
      for (int u = std::abs(t - s); u <= t + s; u += 2) nu[u] += mu[t];
    }
    const int nmin = smin > s ? smin - s : (s > smax ? s - smax : smin % 2 == s % 2 ? 0 : 1);
    smin = nmin;
    smax += s;
    if ((smax - smin) % 2 != 0) stop("STOP:FRBKIN-JJSPMN-JJSPMX");
    if ((smax - smin) / 2 > 2 * frbk::jpwfbx + 1) stop("STOP:FRBKIN-JPW>JPWFBX");
    long chk = 0;
    for (int t = smin; t <= smax; t += 2) {
      if (nu[t] < 1 || nu[t] > frbk::ibfrbk - 1)
        stop("STOP:FRBKIN-JJHELP(JJ,JJNEW)=0.OR.>IBFRBK-1");
      chk += static_cast<long>(nu[t]) * (t + 1);
    }
    if (chk != std::lround(g)) stop(" STOP:FRBKIN-JSPCHK-FCSPIN");
    mu = nu;
  }
  ident *= w.fact[run];
  // Packed multiplicities, lowest total spin first, five digits per word.
  int words[2] = {0, 0};
  for (int k = (smax - smin) / 2; k >= 0; --k) {
    const int wd = k / (frbk::jpwfbx + 1);
    words[wd] = words[wd] * frbk::ibfrbk + mu[smin + 2 * k];
  }
  // Decode once more and compare with the spin factor.
  {
    long chk = 0;
    int wd[2] = {words[0], words[1]};
    for (int k = 0; k <= (smax - smin) / 2; ++k) {
      const int j = k / (frbk::jpwfbx + 1);
      chk += static_cast<long>(wd[j] % frbk::ibfrbk) * (smin + 2 * k + 1);
      wd[j] /= frbk::ibfrbk;
    }
    if (chk != std::lround(g)) stop(" STOP:FRBKIN-JSPCHK-FCSPIN-2");
  }
  if (std::abs(ex - exsum) > 1e-12 * std::max(std::abs(ex), std::abs(exsum)))
    stop("STOP:FRBKIN-EEXCHK-QBRHLP");
  if (nsum != w.nsys || zsum != w.zsys) stop("STOP:FRBKIN-IZCHCK-INCHCK");
  // Statistical weight factor.
  const int n1 = nf - 1;
  double sdm = 1;
  if (nf > 1) {
    sdm = g / ident * std::pow(w.vol / kHc3, n1) * std::pow(prodm / summ, 1.5) *
          std::pow(2 * std::numbers::pi, 1.5 * n1) / w.gamh[3 * n1];
  }
  // Coulomb term.
  double cou = 0;
  if (nchg >= 2) {
    const double fcc = static_cast<double>(w.zsys) * w.zsys / w.a13[na] - fz;
    if (fcc < 0) stop("STOP:FRBKIN-FCCOUL<0");
    if (fcc < 5e-16) stop("STOP:FRBKIN-FCCOUL=0");
    if (nf == 2 && !uniform) {
      const int z1 = f.ifrbkz(lev[0]), z2 = f.ifrbkz(lev[1]);
      const int a1 = z1 + f.ifrbkn(lev[0]), a2 = z2 + f.ifrbkn(lev[1]);
      const double zz = static_cast<double>(z1) * z2;
      const double rc = f.r0cfbk * (1 + f.c1cfbk * zz) / (1 + f.c2cfbk * zz);
      cou = kE2 * zz / (rc * (w.a13[a1] + w.a13[a2]));
    } else {
      cou = w.f0 * fcc;
    }
  }
  f.ifbcha(1, c) = w.nsys;
  f.ifbcha(2, c) = w.zsys;
  f.ifbcha(3, c) = l3;
  f.ifbcha(4, c) = l4;
  f.ifbcha(5, c) = nf;
  f.ifbcha(6, c) = 1000 * smax + smin;
  f.ifbcha(7, c) = words[0];
  f.ifbcha(8, c) = words[1];
  f.ifbcha(9, c) = par;
  f.exfrbk(c) = exsum;
  f.sdmfbk(c) = sdm;
  f.coufbk(c) = cou;
  f.cenfbk(c) = 0;
}

void system_constants(Work& w, int nn, int nz) {
  const Frbkcm& f = frbkcm;
  const int na = nn + nz;
  w.nsys = nn;
  w.zsys = nz;
  constexpr double k43 = 4.0 * std::numbers::pi / 3.0;
  w.vol = k43 * f.r0frbk * f.r0frbk * f.r0frbk * na;
  const double v0 = k43 * 1.18 * 1.18 * 1.18 * na;
  const double rc = f.r0cfbk * (1 + f.c1cfbk * (nz - 1)) / (1 + f.c2cfbk * (nz - 1));
  w.f0 = 0.6 * kE2 / (rc * std::cbrt(1 + w.vol / v0));
}

bool level_passes(int s, int mode) {
  if (mode <= 0) return s == 0;
  if (mode == 1) return s >= 0;
  if (mode == 2) return s >= -900;
  return true;
}

// The channels of the systems with A <= 3, written for levels 1 (n), 2 (p) and 3 (d).
void light_systems(Work& w) {
  Frbkcm& f = frbkcm;
  struct Row {
    int n, z, l3, l4;
  };
  // Fragment lists: a channel reference is negative.
  const Row rows[11] = {{1, 0, 1, 0}, {0, 1, 2, 0},  {2, 0, 1, 1}, {1, 1, 1, 2},
                        {0, 2, 2, 2}, {3, 0, 1, -3}, {2, 1, 1, 3}, {2, 1, 1, -4},
                        {1, 2, 2, 3}, {1, 2, 1, -5}, {0, 3, 2, -5}};
  const char* fcstop[4] = {"STOP:FRBKIN-FCCOUL-P-P", "STOP:FRBKIN-FCCOUL-P-D",
                           "STOP:FRBKIN-FCCOUL-N-P-P", "STOP:FRBKIN-FCCOUL-P-P-P"};
  for (int c = 1; c <= 11; ++c) {
    const Row& r = rows[c - 1];
    system_constants(w, r.n, r.z);
    int lev[kMxLev];
    int nf = 1;
    lev[0] = r.l3;
    double exsum = f.eexfbk(r.l3);
    if (c > 2) {
      nf = expand(r.l3, r.l4, lev, "STOP:FRBKIN-IDHELP-1", "STOP:FRBKIN-IDHELP-2");
      if (nf < 1) stop("STOP:FRBKIN-MULHLP");
      exsum = r.l4 > 0 ? f.eexfbk(r.l3) + f.eexfbk(r.l4) : f.eexfbk(r.l3) + f.exfrbk(-r.l4);
    }
    std::array<int, kMxLev> icorr{};
    iordin(std::span<int>(lev, nf), std::span<int>(icorr.data(), nf), nf);
    // The charge difference of the uniform sphere must be positive for charged pairs.
    const int zcase = c == 5 ? 0 : c == 9 ? 1 : c == 10 ? 2 : c == 11 ? 3 : -1;
    if (zcase >= 0) {
      double fz = 0;
      for (int i = 0; i < nf; ++i) {
        const int zi = f.ifrbkz(lev[i]);
        fz += static_cast<double>(zi) * zi / w.a13[zi + f.ifrbkn(lev[i])];
      }
      if (static_cast<double>(r.z) * r.z / w.a13[r.n + r.z] - fz < 0) stop(fcstop[zcase]);
    }
    channel_values(w, c, lev, nf, r.l3, c > 2 ? r.l4 : 0, exsum, true);
    if (f.ifbind(r.n, r.z, 1) == 0) f.ifbind(r.n, r.z, 1) = c;
    f.ifbind(r.n, r.z, 2) = c;
  }
  f.iposfb = 11;
  f.jfbind(1) = 2;
  f.jfbind(2) = 5;
  f.jfbind(3) = 11;
}

// The channels of one system with A >= 4.
void one_system(Work& w, int nn, int nz, bool lprint) {
  Frbkcm& f = frbkcm;
  const int na = nn + nz;
  system_constants(w, nn, nz);
  const int mode = f.ifbstf % 100;
  int ncand = 0;
  auto add = [&](int nf, int l3, int l4, double ex) {
    for (int k = 1; k <= ncand; ++k)
      if (w.cnf[k] == nf && std::abs(w.cex[k] - ex) <= 2e-15 * std::abs(ex)) return;
    if (ncand >= kMxCand) stop("STOP:FRBKIN-CANDIDATE-TABLE-FULL");
    ++ncand;
    w.cnf[ncand] = nf;
    w.c3[ncand] = l3;
    w.c4[ncand] = l4;
    w.cex[ncand] = ex;
  };
  for (int a = 1; a <= na / 2; ++a) {
    for (int z = std::max(0, a - nn); z <= std::min({nz, a, 10}); ++z) {
      const int n = a - z;
      if (n > frbk::mxnfbk || z > frbk::mxzfbk) continue;
      if (f.ipsind(n, z, 1) == 0 || f.ipsind(n, z, 1) > f.ipsind(n, z, 2)) continue;
      const int rn = nn - n, rz = nz - z;
      for (int j = f.ipsind(n, z, 1); j <= f.ipsind(n, z, 2); ++j) {
        if (!level_passes(f.ifbkst(j), mode)) continue;
        if (rn <= frbk::mxnfbk && rz <= frbk::mxzfbk && f.ipsind(rn, rz, 1) > 0) {
          for (int k = f.ipsind(rn, rz, 1); k <= f.ipsind(rn, rz, 2); ++k)
            if (level_passes(f.ifbkst(k), mode)) add(2, j, k, f.eexfbk(j) + f.eexfbk(k));
        }
        for (int c = f.ifbind(rn, rz, 1); c <= f.ifbind(rn, rz, 2); ++c) {
          const int m = f.ifbcha(5, c);
          if (m > 5 &&
              !(m <= 7 && nn >= 1 && nz >= 1 && (nn <= 1 || nz <= 1 || j == f.ipsind(2, 2, 1))))
            continue;
          add(m + 1, j, -c, f.eexfbk(j) + f.exfrbk(c));
        }
      }
    }
  }
  if (ncand == 0) return;
  int nactua = ncand, nsurv = 0;
  const int first = f.iposfb + 1;
  for (int k = 1; k <= ncand; ++k) {
    int lev[kMxLev];
    int nf = 1;
    lev[0] = w.c3[k];
    if (w.c3[k] <= 0) stop("STOP:FRBKIN-IDHELP-1");
    nf = expand(w.c3[k], w.c4[k], lev, "STOP:FRBKIN-IDHELP-1", "STOP:FRBKIN-IDHELP-2");
    if (nf < 1 || nf != w.cnf[k]) stop("STOP:FRBKIN-MULHLP");
    int nsum = 0, zsum = 0;
    for (int i = 0; i < nf; ++i) {
      nsum += f.ifrbkn(lev[i]);
      zsum += f.ifrbkz(lev[i]);
    }
    if (nsum != nn || zsum != nz) stop("STOP:FRBKIN-INCK-IZCK");
    std::array<int, kMxLev> icorr{};
    iordin(std::span<int>(lev, nf), std::span<int>(icorr.data(), nf), nf);
    bool dup = false;
    for (int s = nsurv; s >= 1 && !dup; --s) {
      if (w.snf[s] != nf) continue;
      if (std::equal(lev, lev + nf, w.slev[s].begin())) {
        const int cs = first + s - 1;
        if (std::abs(f.exfrbk(cs) - w.cex[k]) > 1e-12 * std::abs(w.cex[k]))
          stop("STOP:FRBKIN-QBRHLP-IB-LB");
        dup = true;
      }
    }
    if (dup || (ncand > f.nbufbk && w.cex[k] > f.exmxfb)) {
      --nactua;
      continue;
    }
    if (f.iposfb >= frbk::mxppfb) {
      for (const int u : {iounit::lunout, iounit::lunerr}) {
        rt::write_l(u, "");
        rt::write_l(u, " *** Too many break-up combinations in Frbkin ***");
        rt::write_l(u, "");
      }
      stop("IPOSFB > MXPPFB");
    }
    ++f.iposfb;
    ++nsurv;
    w.snf[nsurv] = nf;
    std::copy(lev, lev + nf, w.slev[nsurv].begin());
    channel_values(w, f.iposfb, lev, nf, w.c3[k], w.c4[k], w.cex[k], false);
    if (f.ifbind(nn, nz, 1) == 0) f.ifbind(nn, nz, 1) = f.iposfb;
    f.ifbind(nn, nz, 2) = f.iposfb;
  }
  if (nactua != nsurv) stop("STOP:FRBKIN-NACTUA");
  int izz0 = 0;
  if (lprint)
    rt::write_l(iounit::lunout, "   ", nactua, " Break-up combinations found for A:", na, " Z:", nz,
                "   ( Excess mass:", exmsaz(na, nz, f.lncmss, izz0), " MeV )");
  if (nsurv == 0) return;
  // Sort the system's channels by increasing summed excess, moving every column.
  const int last = f.iposfb;
  static std::array<double, kMxCand> ex;
  static std::array<int, kMxCand> idx;
  for (int c = first; c <= last; ++c) ex[c - first] = f.exfrbk(c);
  rordin(std::span<double>(ex.data(), nsurv), std::span<int>(idx.data(), nsurv), nsurv);
  static std::array<std::array<int, 9>, kMxCand> cha;
  static std::array<std::array<double, 4>, kMxCand> val;
  for (int i = 0; i < nsurv; ++i) {
    const int c = first + i;
    for (int r = 1; r <= 9; ++r) cha[i][r - 1] = f.ifbcha(r, c);
    val[i] = {f.exfrbk(c), f.sdmfbk(c), f.coufbk(c), f.cenfbk(c)};
  }
  for (int i = 0; i < nsurv; ++i) {
    const int c = first + i, o = idx[i] - 1;
    for (int r = 1; r <= 9; ++r) f.ifbcha(r, c) = cha[o][r - 1];
    f.exfrbk(c) = val[o][0];
    f.sdmfbk(c) = val[o][1];
    f.coufbk(c) = val[o][2];
    f.cenfbk(c) = val[o][3];
    if (i > 0 && f.exfrbk(c) < f.exfrbk(c - 1)) stop("STOP:FRBKIN-QBRHLP-ORDER");
  }
  if (lprint) {
    const int k0 = std::max(first, last - 2);
    if (last - k0 == 2)
      rt::write_l(iounit::lunout, "   (Last Q values:", f.exfrbk(k0), f.exfrbk(k0 + 1),
                  f.exfrbk(k0 + 2), " MeV)");
    else if (last - k0 == 1)
      rt::write_l(iounit::lunout, "   (Last Q values:", f.exfrbk(k0), f.exfrbk(k0 + 1), " MeV)");
    else
      rt::write_l(iounit::lunout, "   (Last Q values:", f.exfrbk(k0), " MeV)");
  }
}

} // namespace

void frbkin(bool lnchlp, bool lprint) {
  Frbkcm& f = frbkcm;
  static Work w;
  f.lncmss = lnchlp;
  f.ifbchn = -1;
  f.ifbfrb = -1;
  f.amufbk = lnchlp ? 931.238906936212 : 931.49432;
  for (int n = 0; n <= frbk::nxnfbk; ++n) {
    for (int z = 0; z <= frbk::nxzfbk; ++z) {
      f.ipsind(n, z, 1) = 0;
      f.ipsind(n, z, 2) = -1;
      f.ifbind(n, z, 1) = 0;
      f.ifbind(n, z, 2) = -1;
    }
  }
  f.jpsind.fill(0);
  f.jfbind.fill(0);
  f.iposfb = 0;
  for (int a = 1; a <= frbk::nxafbk; ++a) w.a13[a] = std::cbrt(static_cast<double>(a));
  w.fact[0] = 1;
  for (int k = 1; k <= 8; ++k) w.fact[k] = w.fact[k - 1] * k;
  w.gamh[1] = std::sqrt(std::numbers::pi);
  w.gamh[2] = 1;
  for (int k = 3; k <= 23; ++k) w.gamh[k] = (k / 2.0 - 1) * w.gamh[k - 2];
  if (lprint) {
    rt::write_l(iounit::lunout, "  ***   Level List  ***  ");
    rt::write_l(iounit::lunout, "    #    Z    A  #lev  2J    P   E_ex    Stab.");
  }
  if (f.iposst < 6 || f.iposst > frbk::mxpsst) stop("STOP:FRBKIN-JPOSST-I");
  for (int i = 1; i <= f.iposst; ++i) {
    const int n = f.ifrbkn(i), z = f.ifrbkz(i), a = n + z;
    if (n < 0 || z < 0 || a < 1 || a > frbk::mxasst) stop("STOP:JPOSST-IA");
    const int jsread = f.ifbksp(i), prread = f.ifbkpr(i);
    const double eread = f.eexfbk(i);
    if (f.ifbksp(i) < 0) f.ifbksp(i) = -(a % 2);
    if (f.ifbkpr(i) == 0 && f.eexfbk(i) < 5e-16 && n % 2 == 0 && z % 2 == 0) f.ifbkpr(i) = 1;
    if (f.jpsind(a) != 0 && f.jpsind(a) != i - 1) stop("STOP:JPOSST-IA");
    f.jpsind(a) = i;
    int ilev = 0;
    if (n <= frbk::nxnfbk && z <= frbk::nxzfbk) {
      if (f.ipsind(n, z, 1) == 0) {
        f.ipsind(n, z, 1) = i;
      } else if (f.ipsind(n, z, 2) != i - 1) {
        stop("STOP:JPOSST");
      }
      f.ipsind(n, z, 2) = i;
      ilev = i - f.ipsind(n, z, 1);
    }
    if (lprint)
      rt::write(iounit::lunout, "(1X,I5,2X,I3,2X,I3,2X,I3,2X,I3,2X,I3,2X,F8.5,1X,I5)", i, z, a,
                ilev, jsread, prread, eread, f.ifbkst(i));
    int izz0 = 0;
    const double dm = exmsaz(a, z, lnchlp, izz0);
    f.amfrbk(i) = a * f.amufbk + f.eexfbk(i) + dm;
    f.eexfbk(i) = dm + f.eexfbk(i);
    if (std::abs((f.amfrbk(i) - a * f.amufbk) - f.eexfbk(i)) > 2e-15 * f.amfrbk(i))
      stop("STOP:FRBKIN-INVALID-EXCESS-MASS");
  }
  // The first three levels must be the neutron, the proton and the deuteron.
  if (f.ifrbkn(1) != 1 || f.ifrbkz(1) != 0 || f.ifrbkn(2) != 0 || f.ifrbkz(2) != 1 ||
      f.ifrbkn(3) != 1 || f.ifrbkz(3) != 1)
    stop("STOP:FRBKIN-JPOSST-I");
  light_systems(w);
  if (f.iposfb != 11) stop("STOP:FRBKIN-IPOSFB-A=3");
  for (int a = 4; a <= frbk::nxafbk; ++a) {
    for (int z = std::max(0, a - frbk::nxnfbk); z <= std::min(a, frbk::nxzfbk); ++z)
      one_system(w, a - z, z, lprint);
    f.jfbind(a) = f.iposfb;
  }
  // Level energies back to excitation energies above each nucleus's ground state.
  for (int i = 1; i <= f.iposst; ++i) {
    const int n = f.ifrbkn(i), z = f.ifrbkz(i), a = n + z;
    int izz0 = 0;
    double e = f.eexfbk(i) - exmsaz(a, z, lnchlp, izz0);
    const bool inside = n <= frbk::nxnfbk && z <= frbk::nxzfbk;
    if (std::abs(e) < 5e-14) {
      e = 0;
      if (inside && f.ipsind(n, z, 1) != i) stop("STOP:FRBKIN-GROUND-STATE-MISMATCH");
    } else if (e > 0) {
      if (inside && f.ipsind(n, z, 1) == i) stop("STOP:FRBKIN-GROUND-STATE-MISMATCH");
    } else {
      stop("STOP:FRBKIN-NEGATIVE-EEX");
    }
    f.eexfbk(i) = e;
  }
  if (lprint) {
    const int mode = f.ifbstf % 100;
    rt::write_l(iounit::lunout, " Iposfb:", f.iposfb);
    if (mode <= 0)
      rt::write_l(iounit::lunout, "     Only particle stable levels used for break-up");
    else if (mode == 1)
      rt::write_l(iounit::lunout,
                  "     Long lived levels with 1 part. decay mode used for break-up");
    else if (mode == 2)
      rt::write_l(iounit::lunout, "     All levels with 1 particle decay mode used for break-up");
    else
      rt::write_l(iounit::lunout, "     All tabulated particle unstable levels used for break-up");
    if (f.ifbstf / 100 > 0)
      rt::write_l(iounit::lunout, "     All tabulated levels recorded for spin/parity assignments");
    rt::write_l(iounit::lunout, " Iposst:", f.iposst, " Mxpsst:", frbk::mxpsst,
                " Mxafbk:", frbk::mxafbk);
    rt::write_l(iounit::lunout, " Mxnfbk:", frbk::mxnfbk, " Mxzfbk:", frbk::mxzfbk,
                " Ifbstf:", f.ifbstf);
  }
}

} // namespace voran
