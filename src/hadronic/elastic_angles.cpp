// Hadron-nucleon elastic scattering: the forward slope, curvature and real-to-imaginary ratio
// of the amplitude, the diffraction-peak angle sampler, and the nucleon-nucleon angle from fits
// to the measured angular distributions.
#include <cmath>

#include "hadronic/hadron_nucleon.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/legendre_sampling.hpp"
#include "numerics/polynomials.hpp"
#include "numerics/random.hpp"
#include "records/corinc.hpp"
#include "records/difsct.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {
constexpr double kOneEps = 1.07;
constexpr double kEpsSq = 0.0049;
constexpr double kAlnEps = 0.13531729694762973;
constexpr int kMaxTrials = 100000; // bound of the rejection loops
} // namespace

double rhoapx(int kp, int kt, double pla, double umo, double sigthn) {
  (void)pla;
  if (kt != 1 && kt != 8) {
    rt::write(iounit::lunout, "(A)", " STOP:RHOAPX-UNKNOWN-TARGET");
    rt::stop(" STOP:RHOAPX-UNKNOWN-TARGET", rt::kExitError);
  }
  const double mp2 = part.am(kp) * part.am(kp);
  const double mt = part.am(kt), mt2 = mt * mt;
  auto lab_e2 = [&](double u) {
    const double v = u * u - mp2 - mt2;
    return v * v;
  };
  auto lab_p = [&](double u) {
    const double s = u * u;
    const double lam = (s - mp2 - mt2) * (s - mp2 - mt2) - 4.0 * mp2 * mt2;
    return std::sqrt(std::max(lam, 0.0)) / (2.0 * mt);
  };
  const int b = part.ibar(kp);
  double plamin = 4.0 - 0.4 * std::abs(b) + (b < 0 ? 2.0 : 0.0);
  double lmin = 4.0 * mt2 * (plamin * plamin + mp2);
  const double l0 = lab_e2(umo / kOneEps), l1 = lab_e2(umo), l2 = lab_e2(umo * kOneEps);
  if (lmin < l2 && l0 < 1.5 * lmin) {
    if (l0 >= lmin) {
      const double e = std::sqrt(std::sqrt(lmin) + mp2 + mt2);
      const double v = (kOneEps * kOneEps * e) * (kOneEps * kOneEps * e) - mp2 - mt2;
      lmin = v * v;
    } else {
      const double w = (l2 - lmin) / (l2 - l0);
      lmin = w * l2 + (1.0 - w) * lmin;
    }
    plamin = std::sqrt(std::max(lmin / (4.0 * mt2) - mp2, 0.0));
  }
  const int ip = part.kptoip(kp);
  auto sigma = [&](double u) { return kt == 1 ? shptot(ip, lab_p(u)) : shntot(ip, lab_p(u)); };
  double u2, s1, s2, s3;
  if (l0 >= lmin) {
    u2 = umo;
    s1 = sigma(umo / kOneEps);
    s2 = sigthn;
    s3 = sigma(umo * kOneEps);
  } else if (l1 >= lmin) {
    u2 = umo * kOneEps;
    s1 = sigthn;
    s2 = sigma(u2);
    s3 = sigma(u2 * kOneEps);
  } else {
    const double u1 = std::sqrt(mp2 + mt2 + 2.0 * mt * std::sqrt(plamin * plamin + mp2));
    u2 = u1 * kOneEps;
    s1 = sigma(u1);
    s2 = sigma(u2);
    s3 = sigma(u2 * kOneEps);
  }
  const double bp = (s1 + s3 - 2.0 * s2) * (kOneEps / kEpsSq) * u2;
  const double c = (0.07 * bp / u2 - s1 + s2) / kAlnEps;
  if (!(sigthn != 0.0)) return 0.0; // no cross section: no phase
  return (3.141592653589793 / 2.0 * c - bp / umo) / sigthn;
}

double bslcrv(int kproj, int ktarg, double pproj, double& bslohn, double& curvhn, double& rhofhn) {
  const double e = std::sqrt(pproj * pproj + part.am(kproj) * part.am(kproj));
  const double s =
      part.am(ktarg) * part.am(ktarg) + part.am(kproj) * part.am(kproj) + 2.0 * part.am(ktarg) * e;
  const double umo = std::sqrt(s);
  double stot, sinl, rho;
  if (ktarg == 1) {
    if (kproj == 30) {
      stot = corinc.stvmdp;
      sinl = corinc.sivmdp;
      rho = 0.0;
    } else {
      sinl = shpine(kproj, pproj);
      stot = shptot(kproj, pproj);
      rho = rhoapx(kproj, 1, pproj, umo, stot);
    }
  } else if (ktarg == 8) {
    if (kproj == 30) {
      stot = corinc.stvmdn;
      sinl = corinc.sivmdn;
      rho = 0.0;
    } else {
      sinl = shnine(kproj, pproj);
      stot = shntot(kproj, pproj);
      rho = rhoapx(kproj, 8, pproj, umo, stot);
    }
  } else {
    rt::write(iounit::lunout, "(A)", " STOP:BSLCRV-UNKNOWN-TARGET");
    rt::stop(" STOP:BSLCRV-UNKNOWN-TARGET", rt::kExitError);
  }
  const double sel = stot - sinl;
  if (!(sel > 0.0)) flabrt("BSLCRV", "NO ELASTIC CROSS SECTION");
  double b = stot * stot * (1.0 + rho * rho) / sel / 19.57235639143533;
  const double c = difsct.crvesc;
  if (c > 5e-16) {
    const double ee = c / (b * b);
    double x[3];
    double x0 = 1.0;
    int nrad = 0;
    radcub(1.0, -1.0, 0.0, -2.0 * ee * (ee + 1.0), x, x0, nrad);
    if (nrad >= 1) b *= x[0];
  }
  rho = std::max(-0.8, std::min(0.8, rho));
  bslohn = b;
  curvhn = c;
  rhofhn = rho;
  return rho;
}

double scbscr(int kproj, int ktarg, double pproj, bool llabfr, double& omcost) {
  const double amp = paprop.am(kproj), amt = paprop.am(ktarg);
  const double e = std::sqrt(amp * amp + pproj * pproj);
  double pla, pstar;
  if (llabfr) {
    const double s = amt * amt + amp * amp + 2.0 * amt * e;
    pla = pproj;
    pstar = amt * pproj / std::sqrt(s);
  } else {
    pstar = pproj;
    const double rs = e + std::sqrt(amt * amt + pproj * pproj);
    pla = pproj * rs / amt;
  }
  double b, c, rho;
  bslcrv(kproj, ktarg, pla, b, c, rho);
  const double w0 = 1.0, w2 = 2.0 * c / (b * b), w4 = 6.0 * (c / (b * b)) * (c / (b * b));
  const double tmax = 4.0 * pstar * pstar;
  double t = 0.0;
  int trial = 0;
  do {
    if (++trial > kMaxTrials) flabrt("SCBSCR", "TOO MANY REJECTIONS");
    const double r = flrndm() * (w0 + w2 + w4);
    double f;
    if (r < w0) {
      f = 1.0 - r;
    } else if (r < w0 + w2) {
      const double q = (r - w0) / w2;
      double u[2];
      flrnlp(u, 2);
      f = (1.0 - u[0]) * (1.0 - u[1]) * (1.0 - q);
    } else {
      const double q = (r - w0 - w2) / w4;
      double u[4];
      flrnlp(u, 4);
      f = (1.0 - u[0]) * (1.0 - u[1]) * (1.0 - u[2]) * (1.0 - u[3]) * (1.0 - q);
    }
    t = f > 0.0 ? -std::log(f) / b : tmax; // f = 0 is rejected
  } while (t >= tmax);
  omcost = t / (2.0 * pstar * pstar);
  return omcost;
}

// ---- Nucleon-nucleon elastic angle ----------------------------------------------------------

namespace {

constexpr double amnc[3] = {0.0, 0.93827231, 0.93956563};

struct NnTables {
  // proton-proton: energy, a, b, e, g; probabilities forward, backward, Legendre
  double epp[11]{}, spp[11]{}, pp[11][4]{}, ppe[11]{}, pintpp[11][3]{};
  double enp[28]{}, snp[28]{}, np[28][7]{}, npe[28][2]{}, pintnp[28][3]{};
  NnTables() {
    constexpr double tpp[10][5] = {
        {0.3, 0.0, 0.0, 1.0, 0.0},
        {0.44, 0.1960994303491426, 0.775717194402335, 0.7669226981647072, 0.1015757611646457},
        {0.59, 0.7743387430741911, 6.66764108781817, 0.7159387741917072, 0.5037827296830768},
        {0.66, 1.93661265248545, 8.49176010808311, 0.477037112363343, 0.884715106546104},
        {0.79, 3.25829845972562, 4.1, 0.108945884700348, 0.289696329005088},
        {1.0, 4.23081987939873, 5.27284272205694, 0.142501627872919, 0.165420524929849},
        {2.0, 12.7120200675591, 14.7234492409289, 0.06704739142797939, 0.208699801014978},
        {2.17, 12.08410328341317, 14.1253087815264, 0.1445105785168088, -1.0841312142700163e-05},
        {2.9, 18.59847771176408, 20.8775364840513, 0.1091416070871163, 6.479046006753788e-05},
        {4.15, 28.6276732912217, 29.6, 1.350481124398298e-10, 0.09854662548454947}};
    constexpr double tnp[27][8] = {
        {0.0, 0.0, 0.0, 0.0, 0.0, 0.5, 0.0, 0.0},
        {0.01, 0.008152049034833908, 0.193856947611769, 0.010666845281132159, 2.15831119289987,
         0.4878339939647525, -0.017097229764989876, 0.00891081670339712},
        {0.015, 0.007097101359478393, 0.680918262824102, 0.0412974732127398, 2.16487569827573,
         0.4861007281964218, -0.011867331845106344, 0.0018315570411441063},
        {0.02, 0.0060430879029722395, 3.71296333645288, 0.1024307412829507, 2.00424755060607,
         0.4793081065779517, 0.013250223100825343, -0.01563225535153165},
        {0.025, 0.06746235365057361, 1.63214590319904, 0.08625890303823171, 2.97369946217788,
         0.4696720178849617, -0.020121355767708814, -0.012043678562975953},
        {0.03, 0.025752260046738057, 2.88743455229699, 0.04377369493728869, 7.32509682344374,
         0.4782903842287739, -0.01711280412152992, 0.04282850616680329},
        {0.036, 0.05542325465568775, 2.66835527498826, 0.06281489649451195, 8.30164877511334,
         0.4653433829460184, -0.02535038043892684, 0.061614076523040684},
        {0.042, 0.09592431586079933, 2.54781229125009, 0.08461615174798755, 9.24551478807115,
         0.44972538667252, -0.03818962638818964, 0.08096694693442992},
        {0.05, 0.1528872458407009, 2.57387797217802, 0.1164634310221393, 10.5061842868514,
         0.4281376908069118, -0.05687657145078208, 0.1103776165120862},
        {0.06, 0.6555551191402531, 1.40656738618906, 0.1759786086590946, 10.6031678621588,
         0.2560198426255137, -0.2715033575678534, 0.04990190694014602},
        {0.07, 0.2726119111397684, 2.91607094410272, 0.2036606855224571, 13.7067280119101,
         0.3793044407410177, -0.0982902448055755, 0.1999810772747488},
        {0.08, 0.3052102201537732, 3.21611139580773, 0.2481519647874954, 15.372387580471,
         0.3602931767919913, -0.1104735594828882, 0.2527848488299795},
        {0.09, 0.3162052008124569, 3.65888772192497, 0.2901171979236903, 17.15276084463,
         0.3448026004226291, -0.1156189178019377, 0.3106759386515638},
        {0.1, 0.2028072833871748, 8.6554091724494, 0.2160131162632085, 20.9020219192887,
         0.3252806415938599, -0.09355804552768687, 0.4735093278917442},
        {0.212, 0.279364385873175, 18.4017608396267, 0.7503042533125459, 29.6093649897815,
         0.248430113723673, -0.1334420940503686, 0.6939274183147812},
        {0.319, 0.1848739664057411, 0.002585460020252323, 0.9500461954874615, 28.21220089428,
         0.06563415921513428, 0.0006755540438896332, 0.6993945898922477},
        {0.418, 0.0859198987319983, 7.413792586458595e-05, 1.072347619687214, 29.5840093981885,
         0.1619518820735178, 0.08573755571035416, 0.7020324535857936},
        {0.493, 0.468010880242609, 16.0262706934514, 0.9995435842853994, 9.66339192800254,
         0.2504903245386297, 0.1928037263955873, 0.5495707781120822},
        {0.58, 4.847224800859929, 25.1758811110912, 0.8056523033969385, 8.40060558066396,
         0.2011538286224252, 0.2702788491161727, 0.463880712144234},
        {0.63, 1.467257145690109, 25.3062843290244, 1.473373991790985, 27.4366807644455,
         0.2261541821672595, 0.1276032362627533, 0.6540162008492574},
        {0.83, 3.267680203634551, 4.39933350815345, 1.632007146516115, 23.8853831069418,
         0.027936816559606982, -0.1281270261635326, 0.1997171515356761},
        {1.09, 4.599411459142356, 6.06027228993103, 1.513277485041161, 24.8970565484444,
         0.031671961997907436, -0.061258519869835375, 0.1754012113128771},
        {2.2, 12.84908585646332, 15.0677218502183, 0.9699704516841405, 38.6085204116086,
         0.01817117892987358, 0.05314052491335878, 0.1286680631500172},
        {3.2, 21.03226361154166, 22.8202908155426, 0.9725937463359512, 29.99229998176,
         0.003321092144429224, 0.01587718866278588, 0.05892332557700757},
        {4.15, 27.56559454493435, 29.0335790012452, 0.992867970453658, 31.6373792275916,
         0.00028371890504198203, 0.0056287152594952814, 0.02791713075662506},
        {5.2, 37.83394433786786, 39.2676017126388, 0.7031939067069529, 36.0285600978803,
         6.036698980190467e-05, 0.002471889854729517, 0.02530727346263866},
        {9.1, 72.71018354775767, 73.8413610155212, 0.613235943397191, 63.0023084612418,
         0.00011109598341575805, -0.0018907758867415313, 0.008044924930830128}};
    for (int i = 1; i <= 10; ++i) {
      const double* r = tpp[i - 1];
      double a = std::abs(r[1]), b = std::abs(r[2]), e = r[3], g = r[4];
      const double f = a > 5e-16 ? (a / b) * (1.0 - std::exp(-2.0 * b)) : 0.0;
      const double l = 2.0 * std::abs(e) + 2.0 / 3.0 * g;
      const double d = 2.0 * f + l;
      pintpp[i][0] = pintpp[i][1] = f / d;
      pintpp[i][2] = l / d;
      pp[i][0] = a / d;
      pp[i][1] = b;
      pp[i][2] = std::abs(e) / d;
      pp[i][3] = g / d;
      ppe[i] = std::exp(-2.0 * b);
      epp[i] = r[0];
      spp[i] = 1.87654462 * r[0] + 3.521419710850944;
    }
    for (int i = 1; i <= 27; ++i) {
      const double* r = tnp[i - 1];
      const double a = std::abs(r[1]), b = std::abs(r[2]), c = std::abs(r[3]), d = std::abs(r[4]),
                   e = std::abs(r[5]), f = r[6], g = r[7];
      const double ff = a > 5e-16 ? (a / b) * (1.0 - std::exp(-2.0 * b)) : 0.0;
      const double bb = c > 5e-16 ? (c / d) * (1.0 - std::exp(-2.0 * d)) : 0.0;
      const double l = 2.0 * e + 2.0 / 3.0 * g;
      const double dd = ff + bb + l;
      pintnp[i][0] = ff / dd;
      pintnp[i][1] = bb / dd;
      pintnp[i][2] = l / dd;
      np[i][0] = a / dd;
      np[i][1] = b;
      np[i][2] = c / dd;
      np[i][3] = d;
      np[i][4] = e / dd;
      np[i][5] = f / dd;
      np[i][6] = g / dd;
      npe[i][0] = std::exp(-2.0 * b);
      npe[i][1] = std::exp(-2.0 * d);
      enp[i] = r[0];
      snp[i] = 1.87654462 * (0.93956563 + r[0]) + 1.763138500790033;
    }
  }
};

const NnTables& nn_tables() {
  static const NnTables t;
  return t;
}

int nn_warnings = 0;

void nn_warning(double ekin, int kproj, int ktarg) {
  for (const int lu : {iounit::lunout, iounit::lunerr})
    rt::write_l(lu, " *** Ssncnc: ekin, kproj, ktarg", ekin, kproj, ktarg);
  ++nn_warnings;
}

// Node interval ie in [lo, hi]: the first node whose s is not below s.
int node_interval(const double* snode, int lo, int hi, double s) {
  int ie = lo;
  while (ie < hi && snode[ie] < s) ++ie;
  return ie;
}

} // namespace

double ssncnc(int kproj, int ktarg, double ekin, double pla, double& csncnc, double& omcsnc) {
  const NnTables& tb = nn_tables();
  const int kp = kproj / 8 + 1;
  int kt = ktarg / 8 + 1;
  const double s = amnc[kt] * amnc[kt] + amnc[kp] * amnc[kp] + 2.0 * amnc[kt] * (amnc[kp] + ekin);
  auto hand_over = [&]() {
    double om;
    scbscr(kproj, ktarg, pla, true, om);
    csncnc = 1.0 - om;
    omcsnc = om;
    return std::sqrt(std::max((1.0 + csncnc) * (1.0 - csncnc), 0.0));
  };
  bool as_np = kp != kt;
  double pb = 0, pf = 0, pl = 0, bf = 0, db = 0, edb = 0, ebf = 0;
  double leg[3] = {0, 0, 0};
  double r = 0.0;
  if (!as_np) {
    if (ekin > 4.1) {
      if (ekin > 4.1e9 && nn_warnings < 10) nn_warning(ekin, kproj, ktarg);
      if (ekin >= 8.1) return hand_over();
      kt = 3 - kt; // the np parametrisation, with s kept
      as_np = true;
    } else if (s <= 4.084383096850944) {
      csncnc = 2.0 * flrndm() - 1.0;
      omcsnc = 1.0 - csncnc;
      return std::sqrt(std::max((1.0 + csncnc) * omcsnc, 0.0));
    } else {
      const bool fitted = s > 5.003889960650945;
      const int ie = fitted ? node_interval(tb.spp, 6, 10, s) : node_interval(tb.spp, 2, 5, s);
      const double w = (tb.spp[ie] - s) / (tb.spp[ie] - tb.spp[ie - 1]);
      r = flrndm();
      int n;
      if (r < w) {
        n = ie - 1;
        r = r / w;
      } else {
        n = ie;
        r = (r - w) / (1.0 - w);
      }
      const double* q = tb.pp[n];
      pf = pb = tb.pintpp[n][0];
      pl = tb.pintpp[n][2];
      leg[0] = q[2] + q[3] / 3.0;
      leg[2] = 2.0 * q[3] / 3.0;
      bf = db = q[1];
      ebf = edb = tb.ppe[n];
      if (fitted) {
        const double t = ekin;
        const double bsl = 7.672719 * (1.0 - std::exp(-1.400767 * t));
        const double z = (t - 0.7066994) / 2.105479;
        const double plf = 0.21667 * std::exp(-0.0876094 * t - z * z / 2.0);
        const double scale = pl > 0.0 ? plf / pl : 0.0;
        leg[0] *= scale;
        leg[2] *= scale;
        pl = plf;
        pf = pb = (1.0 - plf) / 2.0;
        const double ps2 = (pla * amnc[kt]) * (pla * amnc[kt]) / s;
        bf = db = 2.0 * bsl * ps2;
        ebf = edb = std::exp(-2.0 * bf);
      }
    }
  }
  if (as_np) {
    if (kp != kt || ekin > 4.1) {
      if (ekin < 0.0 || (ekin > 9e9 && nn_warnings < 10)) nn_warning(ekin, kproj, ktarg);
    }
    if (ekin >= 9.0) return hand_over();
    int lo, hi;
    bool fitted = false;
    if (s <= 3.6576334523034437) {
      lo = 2;
      hi = 11;
    } else if (s <= 5.0838073635034435) {
      lo = 12;
      hi = 21;
    } else {
      lo = 22;
      hi = 27;
      fitted = true;
    }
    const int ie = node_interval(tb.snp, lo, hi, s);
    const double w = (tb.snp[ie] - s) / (tb.snp[ie] - tb.snp[ie - 1]);
    r = flrndm();
    int n;
    if (r < w) {
      n = ie - 1;
      r = r / w;
    } else {
      n = ie;
      r = (r - w) / (1.0 - w);
    }
    const double* q = tb.np[n];
    pf = tb.pintnp[n][0];
    pb = tb.pintnp[n][1];
    pl = tb.pintnp[n][2];
    double e = q[4], f = q[5], g = q[6];
    bf = q[1];
    db = q[3];
    ebf = tb.npe[n][0];
    edb = tb.npe[n][1];
    if (fitted) {
      const double t = ekin;
      const double bsl =
          6.038321 * (1.0 - std::exp(-3.039459 * t)) * (1.0 + 0.1825834 * std::log(t / 0.8379266));
      const double target = 0.30934 / (1.0 + 0.25782 * t * t);
      const double k = (pb + pl) > 0.0 ? target / (pb + pl) : 0.0;
      pb *= k;
      pl *= k;
      pf = 1.0 - pb - pl;
      e *= k;
      f *= k;
      g *= k;
      const double ps2 = (pla * amnc[kt]) * (pla * amnc[kt]) / s;
      bf = 2.0 * bsl * ps2;
      ebf = std::exp(-2.0 * bf);
    }
    leg[0] = e + g / 3.0;
    leg[1] = f;
    leg[2] = 2.0 * g / 3.0;
  }
  // Drawing the angle with the part-choice number r.
  if (r < pb) {
    const double y = -std::log(1.0 - (r / pb) * (1.0 - edb)) / db;
    csncnc = y - 1.0;
    omcsnc = 2.0 - y;
    return std::sqrt(std::max(y * (2.0 - y), 0.0));
  }
  if (r < pb + pf) {
    const double z = std::log(((r - pb) / pf) * (1.0 - ebf) + ebf) / bf;
    csncnc = 1.0 + z;
    omcsnc = -z;
    return std::sqrt(std::max(-z * (z + 2.0), 0.0));
  }
  if (!(leg[0] > 0.0)) leg[0] = 0.5, leg[1] = leg[2] = 0.0; // no Legendre part left: isotropic
  csncnc = cosleg(std::span<double>(leg, 3));
  omcsnc = 1.0 - csncnc;
  return std::sqrt(std::max((1.0 + csncnc) * omcsnc, 0.0));
}

} // namespace voran
