// Multiple-scattering set-up per material.
//
// For each material the sums over its elements give Moliere's screening constant b_c (per cm of
// path at beta -> 1) and the constant of the characteristic angle chi_c for hadrons and muons
// and for electrons, the velocity dependence of the screening (fitted by b(x) = b(1 + c) /
// (1 + c x) over a grid of 1/beta^2), the effective Z of the spin-relativistic correction, the
// Fano term of the scattering on atomic electrons, the radiation length, and the bremsstrahlung
// and suppression constants of the material's shower medium. The set-up closes with the total
// energy below which the Moliere treatment is not valid for each charged particle type.
#include "dedx/mulini.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>

#include "emshower/fluorescence.hpp"
#include "numerics/flabrt.hpp"
#include "records/atffac.hpp"
#include "records/breang.hpp"
#include "records/dimpar.hpp"
#include "records/dpdxcm.hpp"
#include "records/eleinp.hpp"
#include "records/fluoxr.hpp"
#include "records/iounit.hpp"
#include "records/mulhd.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/thrscm.hpp"
#include "records/usplc.hpp"
#include "records/wydmat.hpp"
#include "records/wydswt.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double a22p9 = 22.696289249612786; // characteristic-angle constant, degrees
constexpr double a6680 = 6702.406471682476;  // screening constant
constexpr double a1130 = 1127.2721425229884; // Fano logarithm constant
constexpr double e3 = 20.085536923187668;    // e^3
constexpr double pialpha = 0.02292531082418031;
constexpr double alpfsc = 0.00729735307917286;
constexpr double avogad = 6.0221367e23;
constexpr double rclsel = 2.8179409183694874e-13; // classical electron radius, cm
constexpr double rclsq = 7.94079101942107e-26;    // its square, cm^2
constexpr double pi = 3.141592653589793;
constexpr int nelemx = 80; // components of one material
constexpr int ngrid = 29;  // points of the velocity fit

// Fano parameter u(Z).
double ufano(int iz) {
  struct Band {
    int last;
    double u;
  };
  static constexpr std::array<Band, 20> bands{
      {{1, 3.6},  {2, 4.0},  {3, 4.3},  {4, 4.6},  {5, 4.8},  {6, 5.0},  {11, 5.1},
       {14, 5.2}, {17, 5.3}, {20, 5.4}, {24, 5.5}, {29, 5.6}, {34, 5.7}, {40, 5.8},
       {47, 5.9}, {55, 6.0}, {65, 6.1}, {76, 6.2}, {88, 6.3}, {100, 6.4}}};
  for (const Band& b : bands)
    if (iz <= b.last) return b.u;
  return 6.4;
}

// Velocity model of the screening at g = 1/beta^2.
double velocity_model(double g, bool lmodel) {
  if (lmodel) return g;
  return g * std::sqrt(1.0 - std::sqrt(1.0 - 1.0 / g));
}

// 1/beta^2 of the fit grid.
std::array<double, ngrid + 1> grid() {
  std::array<double, ngrid + 1> g{};
  double v = 1.0;
  for (int k = 1; k <= ngrid; ++k) {
    v *= k <= 15 ? 1.1167573 : k <= 25 ? 1.24714686710329 : 1.555375308125551;
    g[static_cast<std::size_t>(k)] = v;
  }
  return g;
}

struct SetupState {
  bool lfirst = true;
  std::bitset<dimpar::mxxmdf + 1> todo;
  SetupState() { todo.set(); }
};
SetupState st;

// Least-squares coefficient c of b(x) = b0 (1 + c) / (1 + c x) through the points (x_k, b_k),
// and the largest relative deviation with the 1/x where it occurs.
struct Fit {
  double c = 0, dev = 0, beta2 = 0;
};
Fit velocity_fit(double b0, const std::array<double, ngrid + 1>& x,
                 const std::array<double, ngrid + 1>& b, const std::array<double, ngrid + 1>& g) {
  Fit f;
  double num = 0, den = 0;
  for (int k = 1; k <= ngrid; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const double r = b0 / b[i];
    num += (1.0 - r) * (x[i] - 1.0);
    den += (r - x[i]) * (x[i] - 1.0);
  }
  f.c = den != 0 ? num / den : 0.0;
  for (int k = 1; k <= ngrid; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const double model = b0 * (1.0 + f.c) / (1.0 + f.c * x[i]);
    const double d = std::fabs(model - b[i]) / b[i];
    if (d > f.dev) {
      f.dev = d;
      f.beta2 = 1.0 / g[i];
    }
  }
  return f;
}

// The listing's warning of a velocity fit of Moliere's screening constant b (multiple Coulomb
// scattering of charged hadrons and muons, or of electrons and positrons, in material m) that
// misses the computed b by more than 1 % somewhere on the grid: what was fitted, where and by how
// much, and what it does to the results. b enters the angle distribution through B - ln B =
// ln(b t), whose width goes as sqrt(B): a relative error e of b moves the width by e / (2 (B -
// 1)), at most e / 4 at the smallest B of the model (3), less in thicker steps.
void fit_warning(const Fit& f, int m, bool electrons) {
  if (!(f.dev > 0.01)) return;
  const double mass = electrons ? 0.000510998950 : paprop.am(1);
  const double mev = 1e3 * mass * (1.0 / std::sqrt(1.0 - f.beta2) - 1.0);
  auto num = [](double v) {
    std::ostringstream o;
    o << std::setprecision(v < 10 ? 2 : 3) << v;
    return o.str();
  };
  const std::string what = electrons ? "electrons and positrons" : "charged hadrons and muons";
  std::ostringstream b2;
  b2 << std::fixed << std::setprecision(4) << f.beta2;
  rt::write(iounit::lunout, "(/,1X,A,/,1X,A,/)",
            "**** Multiple scattering of " + what + " in material " + std::to_string(m) + " (" +
                std::string(chqvzm.matnam(m).trimmed()) +
                "): Moliere's screening constant b, fitted over the velocity as b(1+c)/(1+c x) "
                "from beta2 = 0.0036 to 0.90, misses the computed b by up to " +
                num(100.0 * f.dev) + " % (more than 1 %), at beta2 = " + b2.str() + " (" +
                (electrons ? "an electron" : "a proton") + " of " + num(mev) + " MeV) ****",
            "**** b enters the scattering angle through its logarithm: the width of the angle "
            "distribution of such particles is off by at most a quarter of that, " +
                num(25.0 * f.dev) +
                " %, less in thicker steps and at other velocities; energy loss and the other "
                "results are not touched ****");
}

// Electromagnetic medium of material m: same material, else same name and alternate material.
int find_medium(int m) {
  const Wydmat& w = wydmat;
  for (int i = 1; i <= w.nmdwyd; ++i)
    if (w.metofl(i) == m) return i;
  for (int i = 1; i <= w.nmdwyd; ++i) {
    const int mi = w.metofl(i);
    if (mi >= 1 && mi <= dimpar::mxxmdf && chqvzm.matnam(mi) == chqvzm.matnam(m) &&
        dpdxcm.maltmt(mi) == dpdxcm.maltmt(m))
      return i;
  }
  return 0;
}

// Energy cuts per particle (and the nuclear-size thresholds) of material m.
void particle_cuts(int m, bool lnsreq, double eoff) {
  Mulhd& h = mulhd;
  const int kfirst = thrscm.lhvtrn ? -thrscm.khvtrn : 1;
  for (int k = kfirst; k <= 64; ++k) {
    const int iz = paprop.ichrge(k);
    if (iz == 0) {
      h.ecutm(m, k, 1) = h.ecutm(m, k, 2) = h.hthnsz(m, k) = 1e30;
      continue;
    }
    const double z2 = static_cast<double>(iz) * iz;
    const double am = paprop.am(k);
    const double b = h.blcc(m) * z2, x2 = h.xcc(m) * h.xcc(m) * z2, c = h.blccra(m) * z2;
    const double a = x2 > 0 ? am * am * b / (e3 * x2) : 0.0;
    double beta2;
    if (h.lmlrgh) {
      beta2 = (1.0 - c + std::sqrt(4.0 * a * c + (c + 1.0) * (c + 1.0))) / (2.0 * (a + 1.0));
    } else {
      double old = 1.0 / (1.0 + a / (1.0 + c));
      beta2 = old;
      for (int it = 0; it < 1000; ++it) {
        const double y = std::sqrt(1.0 - std::sqrt(1.0 - old));
        beta2 = 1.0 / (1.0 + a / (1.0 + c * y / old));
        if (std::fabs(beta2 - old) <= 1e-6 * beta2) break;
        old = beta2;
      }
    }
    if (!(beta2 >= -1e-14 && beta2 < 1.0)) {
      rt::write_l(iounit::lunout, " *** Beta2min for multiple scattering out of bounds for media",
                  m, ":", static_cast<float>(beta2));
      h.ecutm(m, k, 1) = std::max(h.thmspr + am, eoff);
      h.ecutm(m, k, 2) = std::max(h.thmssc + am, eoff);
      continue;
    }
    beta2 = std::max(beta2, 0.0);
    const double emin = am / std::sqrt(1.0 - beta2);
    if (beta2 > 0 && x2 > 0) {
      // Consistency of the solution: the two path lengths it equates.
      const double beff =
          h.lmlrgh ? b / (c / beta2 + 1.0) : b / (c / beta2 * std::sqrt((emin - am) / emin) + 1.0);
      const double lg = std::log(beta2 * emin * emin * beff / x2);
      const double tmax = lg != 0 ? beta2 * beta2 * emin * emin / (lg * x2) : 0.0;
      const double tmin = 6.695178974395889 * beta2 / beff;
      if (tmax != 0 && std::fabs(tmax - tmin) / std::fabs(tmax) > 1e-4)
        rt::write_l(iounit::lunout, " *** Error 1 in Ecopt calculation ! ***", tmax, tmin);
      const double q = 3.0 * x2 * tmax / ((beta2 * emin) * (beta2 * emin));
      if (std::fabs(q - 1.0) > 1e-4)
        rt::write_l(iounit::lunout, " *** Error 2 in Ecopt calculation ! ***", q, 1.0);
    }
    h.ecutm(m, k, 1) = std::max(emin, std::max(h.thmspr + am, eoff));
    h.ecutm(m, k, 2) = std::max(emin, std::max(h.thmssc + am, eoff));
    h.lnscrh(m) = lnsreq;
    h.hthnsz(m, k) = lnsreq ? thnszh(m, k) : 1e30;
    rt::write(iounit::lunout,
              "(' Particle n.:',I5,'  Ecutm (prim. & sec.) = ',"
              "1P,G11.4,' GeV ',G11.4,' GeV,    Hthnsz = ',G11.4,' GeV')",
              k, h.ecutm(m, k, 1), h.ecutm(m, k, 2), h.hthnsz(m, k));
  }
}

} // namespace

double thnszh(int mediu, int kpart) {
  const double a13 = mulhd.ae1o3(mediu);
  const double pt = a13 > 0 ? 0.05404023906705872 / (0.7919595949289332 * a13) : 1e30;
  const double am = paprop.am(kpart);
  return std::sqrt(am * am + pt * pt);
}

void mulini() {
  for (int ir = 1; ir <= qvzmat.nregs; ++ir) {
    const int m = qvzmat.medqvz(ir, 1);
    if (m <= 2 || m > dimpar::mxxmdf) continue;
    if (st.todo.test(static_cast<std::size_t>(m))) {
      st.todo.reset(static_cast<std::size_t>(m));
      mulmix(m);
    }
    const int ma = dpdxcm.maltmt(m);
    if (ma > 2 && ma <= dimpar::mxxmdf && st.todo.test(static_cast<std::size_t>(ma))) {
      st.todo.reset(static_cast<std::size_t>(ma));
      mulmix(ma);
    }
  }
}

void mulmix(int m) {
  Mulhd& h = mulhd;
  Usplc& u = usplc;
  if (st.lfirst) {
    st.lfirst = false;
    h.hmsamp = h.hmreje = h.hmsngl = 0;
    if (u.lhsnsc) {
      u.atmnh = 6.695178974395889;
      u.btmnh = 3;
    }
    if (u.lhsnth) u.atmxh = 1;
    fluoin();
  }

  // 1: the electromagnetic medium of the material.
  const int medem = find_medium(m);
  if (medem == 0) flabrt("MULMIX", "MEDEM NOT FOUND");

  // 2: options of MULSOPT.
  const int q = rt::mod(qvzmat.mulflg(m), 32768);
  const int j = q <= 1 ? -7 : static_cast<int>(std::floor(std::log2(static_cast<double>(q)))) - 7;
  bool lnsreq = j < 0;
  const int s = j < -2 ? 0 : std::abs(j);
  double eoff = 0;
  bool lsborn1 = s == 1, lsborn2 = s == 2;
  if (s >= 3) {
    lnsreq = false;
    lsborn1 = lsborn2 = false;
    h.ltopt(m) = false;
    eoff = 1e30;
  }
  const double xih = h.elmcsf(m, 1), xie = h.elmcsf(m, 2);

  // 3: composition.
  const int ic0 = qvzmat.icomp(m);
  const int n = ic0 != 0 ? qvzcmp.icompl(m) : 1;
  if (n > nelemx) {
    rt::write(iounit::lunout,
              "(' Program stopped in Mulmix!! Too many elements',         ' for medium ',I4,/,"
              "' N = ',I3,' maximum allowed is ',I3 )",
              m, n, nelemx);
    rt::stop_error(" Program stopped in Mulmix!! Too many elements");
  }
  std::array<double, nelemx + 1> zc{}, ac{}, fc{}, rc{};
  double rho = 0;
  if (ic0 != 0) {
    double prev = 0;
    for (int i = 1; i <= n; ++i) {
      const int slot = ic0 + i - 1;
      const int me = qvzcmp.matnum(slot);
      const auto k = static_cast<std::size_t>(i);
      zc[k] = qvzmat.ztar(me);
      ac[k] = qvzmat.amss(me);
      fc[k] = qvzcmp.sumacn(slot) - prev;
      prev = qvzcmp.sumacn(slot);
      rc[k] = qvzcmp.contnt(slot);
      rho += rc[k];
    }
  } else {
    zc[1] = qvzmat.ztar(m);
    ac[1] = qvzmat.amss(m);
    fc[1] = 1;
    rho = rc[1] = qvzmat.rho(m);
  }

  // 4: printout of the composition.
  rt::write(iounit::lunout, "(/,' **** Subroutine Mulmix: medium n.',I5,' ****',/)", m);
  rt::write(iounit::lunout, "(' Number of elements = ',I3,',  Density=',1PG15.6,' (g/cm**3)')", n,
            rho);
  rt::write(iounit::lunout, "('0','  I         Z              Pa            F_i            Rho_i ',"
                            "/,' Index    Atomic         Atomic       Proportion     Proportion ',"
                            "/,'          Number         Weight        by Number      by weight ',"
                            "/)");
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    rt::write(iounit::lunout, "(I5,1P,4G15.6)", i, zc[k], ac[k], fc[k], rc[k]);
  }

  // 3 (cont.): scattering probabilities per component, A^(1/3), mean Z^2.
  double amax = 0, famax = 0, sumf = 0, sumfz2 = 0;
  if (ic0 != 0) {
    double run = 0;
    for (int i = 1; i <= n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const int slot = ic0 + i - 1;
      run += fc[k] * zc[k] * (zc[k] + xih);
      qvzcmp.sumzmf(slot) = run;
      qvzcmp.cona13(slot) = std::cbrt(ac[k]);
      sumf += fc[k];
      sumfz2 += fc[k] * zc[k] * zc[k];
      if (fc[k] >= 0.1 / n && ac[k] > amax) amax = ac[k];
      if (ac[k] > famax) famax = ac[k];
    }
    for (int i = 1; i <= n; ++i)
      if (run > 0) qvzcmp.sumzmf(ic0 + i - 1) /= run;
    // When every heavy component is rarer than 0.1/n, the heaviest of all stands for them.
    if (amax <= 0) amax = famax;
    h.ae1o3(m) = std::cbrt(amax);
    qvzmat.zsqtar(m) = sumf > 0 ? sumfz2 / sumf : 0.0;
  } else {
    h.ae1o3(m) = std::cbrt(ac[1]);
    qvzmat.zsqtar(m) = zc[1] * zc[1];
  }

  // 5: element sums.
  const std::array<double, ngrid + 1> g = grid();
  std::array<double, ngrid + 1> xh{}, xe{}, xhs{}, xes{};
  for (int k = 1; k <= ngrid; ++k) {
    const auto i = static_cast<std::size_t>(k);
    xh[i] = velocity_model(g[i], h.lmlrgh);
    xe[i] = velocity_model(g[i], mults.lmlrge(-1));
  }
  double sf = 0, abar = 0, ze = 0, sw = 0, sscr = 0, scl = 0, sl = 0, sinv = 0;
  double shh = 0, ehh = 0, xhh = 0, see = 0, eee = 0, xee = 0, th = 0, te = 0, z1s = 0, z2s = 0,
         phi = 0, sk = 0, sks = 0, zsq = 0;
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const double f = fc[k], z = zc[k], a = ac[k];
    const int iz = std::clamp(rt::nint(z), 1, 100);
    const double wi = f * z * (z + atffac.xsielz(iz));
    sf += f;
    abar += f * a;
    ze += f * z;
    sw += wi;
    sscr += wi * std::log(std::pow(z, -1.0 / 3.0));
    scl += wi * atffac.fclmbz(iz);
    sl += wi * atffac.alradz(iz);
    sinv += f * z * (1.0 + z);
    const double hw = f * z * (z + xih), ew = f * z * (z + xie);
    const double az2 = (alpfsc * z) * (alpfsc * z);
    const double lz = -(2.0 / 3.0) * std::log(z);
    shh += hw;
    ehh += hw * lz;
    xhh += hw * std::log(1.0 + 3.34 * az2);
    see += ew;
    eee += ew * lz;
    xee += ew * std::log(1.0 + 3.34 * az2);
    th += f * z * (z * z - xih);
    te += f * z * (z * z - xie);
    z1s += f * z;
    z2s += f * z * z;
    phi += f * z * (std::log(a1130 / std::pow(z, 4.0 / 3.0)) + ufano(iz));
    const double ek = fluoxr.eiedge(fluoxr.nflndx(2, iz - 1) + 1);
    // Without the subshell cross-section tables in memory every element weighs 1 as well.
    const bool ltables = fluoxr.ktbedg(1) > 0;
    const double sig = fluoxr.lnwpex || !ltables ? 1.0 : sigpho(1.1 * ek, iz);
    sk += f * sig * ek;
    sks += f * sig;
    zsq += f * z * z;
    for (int kk = 1; kk <= ngrid; ++kk) {
      const auto ii = static_cast<std::size_t>(kk);
      xhs[ii] += hw * std::log(1.0 + 3.34 * az2 * xh[ii]);
      xes[ii] += ew * std::log(1.0 + 3.34 * az2 * xe[ii]);
    }
  }
  wydmat.avekdg(medem) = sks > 0 ? sk / sks : 0.0;
  wydcmp.zsqwyd(medem) = zsq;

  // 6: bremsstrahlung and suppression constants of the shower medium.
  const double ell = 5.2157506428910745 * sw;
  wydmat.rgwwyd(medem) = sscr / sw;
  wydmat.rpwwyd(medem) = sscr / ell;
  wydmat.rvwwyd(medem) = (sscr - scl) / sw;
  wydmat.ruwwyd(medem) = (sscr - scl) / ell;
  wydmat.amswyd(medem) = abar;
  const double ne = avogad * qvzmat.rho(m) * ze / abar;
  breang.zbrem(medem) = std::sqrt(sw / sf);
  breang.fcoul(medem) = scl / sw;
  breang.gmolie(medem) = std::cbrt(breang.zbrem(medem)) / 121.0;
  breang.accrit(medem) = std::sqrt(ne * rclsel * 5.886983025836459e-20 / pi);
  wydmat.zlnlpm(medem) = sl / sw;
  wydmat.es1lpm(medem) = std::exp(-2.0 * wydmat.zlnlpm(medem));
  wydmat.as1lpm(medem) = std::log(wydmat.es1lpm(medem));
  const double rad = 4.0 * alpfsc * rclsq * avogad * rho / abar * (sl - scl);
  h.rldvru(m) = rad > 0 ? 1.0 / rad : 1e30;
  wydmat.zinvrt(medem) = (sl - scl) != 0 ? (sinv / 18.0) / (sl - scl) : 0.0;
  const double me = wydswt.amewyd, es = 41.49753042861474 * me;
  wydmat.e0lpm(medem) = h.rldvru(m) * me * (4.0 * me / es) * (4.0 * me / es) * 12948023557.916258;

  // 7: effective Z of the spin-relativistic correction.
  double zth = shh > 0 ? th / shh : 87.0;
  double zte = see > 0 ? te / see : 87.0;
  if (!(zth <= 87.0)) zth = 87.0;
  if (!(zte <= 87.0)) zte = 87.0;
  for (int kk = 0; kk <= 2; ++kk) h.ztilde(m, kk) = h.alpztl(m, kk) = h.alpzt2(m, kk) = 0;
  if (lsborn2) {
    h.ztilde(m, 1) = zth;
    h.alpztl(m, 1) = pialpha * zth;
    h.alpzt2(m, 1) = h.alpztl(m, 1) * h.alpztl(m, 1);
  }
  h.ztilde(m, 2) = zte;
  h.alpztl(m, 2) = pialpha * zte;
  h.alpzt2(m, 2) = h.alpztl(m, 2) * h.alpztl(m, 2);
  h.lsrcrh(m) = lsborn1 || lsborn2;

  // 8: Fano correction.
  h.fanolc(m) = h.lhfano(m) ? phi / z1s : 0.0;
  h.zdfano(m) = h.lhfano(m) ? z2s / z1s : 0.0;

  // 9-11: Moliere constants at beta -> 1 and their velocity fits.
  const double bh = a6680 * rho * shh * std::exp(ehh / shh) / (abar * std::exp(xhh / shh));
  const double be = a6680 * rho * see * std::exp(eee / see) / (abar * std::exp(xee / see));
  std::array<double, ngrid + 1> bk{};
  for (int k = 1; k <= ngrid; ++k) {
    const auto i = static_cast<std::size_t>(k);
    bk[i] = a6680 * rho * shh * std::exp(ehh / shh) / (abar * std::exp(xhs[i] / shh));
  }
  const Fit fh = velocity_fit(bh, xh, bk, g);
  h.blccra(m) = fh.c;
  fit_warning(fh, m, false);
  rt::write(iounit::lunout, "(/,' ZTILDE,AE1O3,BLCCRA=',1P,4E14.5)", zth, h.ae1o3(m), h.blccra(m));
  for (int k = 1; k <= ngrid; ++k) {
    const auto i = static_cast<std::size_t>(k);
    bk[i] = a6680 * rho * see * std::exp(eee / see) / (abar * std::exp(xes[i] / see));
  }
  const Fit fe = velocity_fit(be, xe, bk, g);
  eleinp.blccre(medem) = fe.c;
  fit_warning(fe, m, true);
  rt::write(iounit::lunout, "(/,' ZTILDE,AE1O3,BLCCRE=',1P,4E14.5)", zte, h.ae1o3(m),
            eleinp.blccre(medem));

  // 12: validity thickness and characteristic angle.
  h.blcc(m) = bh;
  eleinp.blcce(medem) = be;
  h.tfvru0(m) = e3 / 3.0 / bh;
  eleinp.tfwyd0(medem) = std::exp(4.5) / 4.5 / be;
  h.xcc(m) = (a22p9 / 57.29577951308232) * std::sqrt(shh * rho / abar) * 0.001;
  eleinp.xcce(medem) =
      (a22p9 / 57.29577951308232) * std::sqrt(see * rho / abar) * 0.001 * wydswt.gv2wyd;
  h.xr0vru(m) = h.xcc(m) * std::sqrt(3.0 * h.tfvru0(m));
  eleinp.xr0wyd(medem) = eleinp.xcce(medem) * std::sqrt(4.5 * eleinp.tfwyd0(medem));
  rt::write(iounit::lunout, "(' BLCC,XCC,TFVRU0,XR0VRU=',1P,4E14.5)", h.blcc(m), h.xcc(m),
            h.tfvru0(m), h.xr0vru(m));
  rt::write(iounit::lunout, "(' BLCCE,XCCE,TFWYD0,XR0WYD=',1P,4E14.5)", eleinp.blcce(medem),
            eleinp.xcce(medem), eleinp.tfwyd0(medem), eleinp.xr0wyd(medem));

  // 13: the stored screening constants absorb the fit.
  h.blcc(m) = bh * (1.0 + h.blccra(m));
  eleinp.blcce(medem) = be * (1.0 + eleinp.blccre(medem));

  // 14: energy cuts per particle.
  particle_cuts(m, lnsreq, eoff);

  // 15: closing lines.
  if (h.lhfano(m))
    rt::write(iounit::lunout,
              "( 1X,'**** Atomic electron contribution accounted via',"
              "             ' the Fano correction  ****', / , 1X, '**** f_Fano =',"
              "            1PE10.3,', Z_Fano =',1PE10.3,25X,' ****' )",
              h.fanolc(m), h.zdfano(m));
  if (lsborn2)
    rt::write(iounit::lunout, "( 1X,'**** 2nd Born approx. for the spin-relativistic',"
                              "             ' correction requested ****')");
  else if (lsborn1)
    rt::write(iounit::lunout, "( 1X,'**** 1st Born approx. for the spin-relativistic',"
                              "             ' correction requested ****')");
  if (lnsreq) {
    if (h.lnscrh(m)) {
      rt::write(iounit::lunout, "( 1X,'**** Nuclear finite size effects requested and',"
                                "              ' implemented ****' )");
    } else {
      rt::write(iounit::lunout, "( 1X,'**** Nuclear finite size effects requested but',"
                                "              ' not implemented ****' )");
      h.lnscrh(m) = true;
    }
  }
  if (h.ltopt(m))
    rt::write(iounit::lunout, "( 1X,'**** Step optimization requested and',"
                              "                        ' implemented ****' )");
}

} // namespace voran
