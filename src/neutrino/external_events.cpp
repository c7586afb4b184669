#include "neutrino/external_events.hpp"

#include <cmath>
#include <string>

#include "lowneutron/data_helpers.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "numerics/umfadj.hpp"
#include "records/dimpar.hpp"
#include "records/iounit.hpp"
#include "records/ndnicm.hpp"
#include "records/part.hpp"
#include "records/precmm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double anglgb = 5e-16;
constexpr int kTapeUnit = 20;

// A malformed stored event: the run stops naming where the event came from and its number.
[[noreturn]] void malformed(bool file, int jcoll, const std::string& what) {
  const std::string text = std::string(file ? "nu-tape" : "attached-generator store") + " EVENT " +
                           std::to_string(jcoll) + ": " + what;
  flabrt("TPEVST", text);
}

bool particle_code(int c) { return c >= -6 && c <= 64 && part.iptokp(c) != 0; }

// Reads data record jrec of the file into the buffer.
void read_record(int jrec, int* kbuf, float* pxbuf, float* pybuf, float* pzbuf, int nbufp,
                 int jcoll) {
  const rt::IoItem items[] = {rt::io_run(kbuf, nbufp), rt::io_run(pxbuf, nbufp),
                              rt::io_run(pybuf, nbufp), rt::io_run(pzbuf, nbufp)};
  if (rt::read_direct(kTapeUnit, jrec, items) != rt::kIoOk)
    malformed(true, jcoll, "DATA RECORD " + std::to_string(jrec) + " CANNOT BE READ");
}

void swap_entries(Ndnicm& d, int i, int j) {
  std::swap(d.etndni(i), d.etndni(j));
  std::swap(d.amndni(i), d.amndni(j));
  std::swap(d.pxndni(i), d.pxndni(j));
  std::swap(d.pyndni(i), d.pyndni(j));
  std::swap(d.pzndni(i), d.pzndni(j));
  std::swap(d.kncdcs(i), d.kncdcs(j));
}

} // namespace

void tpevst(int* kbuf, float* pxbuf, float* pybuf, float* pzbuf, const int* mult, int nbuff,
            int nbufp, int mxevtp, int& jrec, int jcoll, int jrffst, int ijpapr, double enefix,
            bool& lrsmpl) {
  Ndnicm& d = ndnicm;
  const bool file = nbuff == nbufp;
  if (jcoll < 1 || jcoll > mxevtp) malformed(file, jcoll, "EVENT NUMBER OUTSIDE THE INDEX");
  const int iscev = mult[jcoll] - mult[jcoll - 1];
  if (iscev < 0) malformed(file, jcoll, "INDEX DECREASES");
  d.jntpcl = jcoll;
  d.lnitdc = false;
  lrsmpl = false;
  d.nnitdc = 0;
  d.ncdcsc = 0;
  double ettdcy = 0, pxtdcy = 0, pytdcy = 0, pztdcy = 0;
  double pxabs = 0, pyabs = 0, pzabs = 0;
  double pxnutr = 0, pynutr = 0, pznutr = 0, etnutr = 0;
  bool target = false, neutrino = false;
  d.etndni(0) = d.pxndni(0) = d.pyndni(0) = d.pzndni(0) = 0;
  for (int js = 1; js <= iscev; ++js) {
    int is = mult[jcoll - 1] + js + (jrffst - jrec + 1) * nbuff;
    if (is > nbuff) {
      ++jrec;
      if (file) read_record(jrec, kbuf, pxbuf, pybuf, pzbuf, nbufp, jcoll);
      is = mult[jcoll - 1] + js + (jrffst - jrec + 1) * nbuff;
    }
    if (is < 1 || is > nbufp) malformed(file, jcoll, "ENTRY OUTSIDE THE EVENT BUFFER");
    const double wpx = wrea8(pxbuf[is - 1]), wpy = wrea8(pybuf[is - 1]), wpz = wrea8(pzbuf[is - 1]);
    if (!std::isfinite(wpx) || !std::isfinite(wpy) || !std::isfinite(wpz))
      malformed(file, jcoll, "MOMENTUM NOT A FINITE NUMBER");
    const double p2 = wpx * wpx + wpy * wpy + wpz * wpz;
    const int c = kbuf[is - 1];
    if (c >= 0) {
      if (!particle_code(c)) malformed(file, jcoll, "PARTICLE CODE " + std::to_string(c));
      if (!target) malformed(file, jcoll, "FINAL-STATE PARTICLE BEFORE THE TARGET");
      if (d.ncdcsc >= mxndni) malformed(file, jcoll, "MORE THAN 100 FINAL-STATE PARTICLES");
      const int n = ++d.ncdcsc;
      d.kncdcs(n) = part.iptokp(c);
      d.irndni(n) = 0;
      const double m = part.am(d.kncdcs(n));
      d.etndni(n) = std::sqrt(p2 + m * m);
      d.amndni(n) = m;
      d.pxndni(n) = wpx;
      d.pyndni(n) = wpy;
      d.pzndni(n) = wpz;
      d.etndni(0) += d.etndni(n);
      d.pxndni(0) += wpx;
      d.pyndni(0) += wpy;
      d.pzndni(0) += wpz;
      pxabs += std::abs(wpx);
      pyabs += std::abs(wpy);
      pzabs += std::abs(wpz);
    } else if (c <= -50000) {
      const int ip = -c - 100000;
      if (!particle_code(ip)) malformed(file, jcoll, "TAU DECAY PRODUCT CODE " + std::to_string(c));
      if (d.nnitdc >= mxnitd) malformed(file, jcoll, "MORE THAN 10 TAU DECAY PRODUCTS");
      d.lnitdc = true;
      const int n = ++d.nnitdc;
      d.knitdc(n) = part.iptokp(ip);
      const double m = part.am(d.knitdc(n));
      d.etnitd(n) = std::sqrt(p2 + m * m);
      d.pxnitd(n) = wpx;
      d.pynitd(n) = wpy;
      d.pznitd(n) = wpz;
      ettdcy += d.etnitd(n);
      pxtdcy += wpx;
      pytdcy += wpy;
      pztdcy += wpz;
    } else {
      const int k = -c;
      if (k > dimpar::idmaxp) malformed(file, jcoll, "BOOKKEEPING CODE " + std::to_string(c));
      if (part.ibar(k) > 0) {
        if (k != 1 && k != 8) malformed(file, jcoll, "TARGET CODE " + std::to_string(c));
        if (d.ncdcsc > 0) malformed(file, jcoll, "TARGET AFTER FINAL-STATE PARTICLES");
        target = true;
        d.ndnitr = k;
        d.etndni(0) = -part.am(k);
        d.pxndni(0) = d.pyndni(0) = d.pzndni(0) = 0;
        pxabs = pyabs = pzabs = 0;
      } else if (part.ibar(k) == 0) {
        if (k != ijpapr) {
          rt::write_l(iounit::lunout, " STOP:TPEVST-IJPAPR-KBUF");
          rt::stop_error(" STOP:TPEVST-IJPAPR-KBUF");
        }
        neutrino = true;
        pxnutr = wpx;
        pynutr = wpy;
        pznutr = wpz;
        etnutr = std::sqrt(p2);
      }
    }
  }
  if (d.ncdcsc < 1) malformed(file, jcoll, "NO FINAL-STATE PARTICLE");
  if (!(enefix > anglgb) && !neutrino) malformed(file, jcoll, "NO NEUTRINO ENTRY");
  // The first final-state particle must be the outgoing lepton.
  if (part.iptype(part.kptoip(d.kncdcs(1))) != 0) {
    lrsmpl = true;
    return;
  }
  double pnx, pny, pnz;
  if (enefix > anglgb) {
    pnx = pny = 0;
    pnz = enefix;
  } else {
    const double f = d.etndni(0) / std::max(etnutr, anglgb);
    pnx = pxnutr * f;
    pny = pynutr * f;
    pnz = pznutr * f;
  }
  // The imbalance between the neutrino and the final state is shared among the particles in
  // proportion to the size of each momentum component.
  const double deltpx = pnx - d.pxndni(0), deltpy = pny - d.pyndni(0), deltpz = pnz - d.pzndni(0);
  const double amtg = part.am(d.ndnitr);
  d.pxndni(0) = d.pyndni(0) = d.pzndni(0) = 0;
  d.etndni(0) = -amtg;
  d.amndni(0) = 0;
  const int n = d.ncdcsc;
  for (int i = 1; i <= n; ++i) {
    d.pxndni(i) += std::abs(d.pxndni(i)) / std::max(pxabs, anglgb) * deltpx;
    d.pyndni(i) += std::abs(d.pyndni(i)) / std::max(pyabs, anglgb) * deltpy;
    d.pzndni(i) += std::abs(d.pzndni(i)) / std::max(pzabs, anglgb) * deltpz;
    const double p2 =
        d.pxndni(i) * d.pxndni(i) + d.pyndni(i) * d.pyndni(i) + d.pzndni(i) * d.pzndni(i);
    d.etndni(i) = std::sqrt(p2 + d.amndni(i) * d.amndni(i));
    d.etndni(0) += d.etndni(i);
    d.pxndni(0) += d.pxndni(i);
    d.pyndni(0) += d.pyndni(i);
    d.pzndni(0) += d.pzndni(i);
  }
  // Exact kinematics of a massless neutrino on the nucleon at rest: the final state is closed
  // in its own rest frame on the invariant mass the neutrino requires.
  const bool lswapp = part.am(d.kncdcs(n)) < 0.5 * part.am(d.kncdcs(1));
  if (lswapp) swap_entries(d, 1, n);
  double ptndni =
      std::sqrt(d.pxndni(0) * d.pxndni(0) + d.pyndni(0) * d.pyndni(0) + d.pzndni(0) * d.pzndni(0));
  if (!(ptndni > anglgb)) malformed(file, jcoll, "NO MOMENTUM TRANSFERRED BY THE NEUTRINO");
  double ratfix = 1;
  if (enefix > 0) {
    d.pxndni(0) = d.pyndni(0) = 0;
    ratfix = enefix / ptndni;
  }
  const double umo = std::sqrt(amtg * (amtg + 2 * ptndni * ratfix));
  const double ufs = (d.etndni(0) + amtg - ptndni) * (d.etndni(0) + amtg + ptndni);
  if (!(ufs > 0)) malformed(file, jcoll, "FINAL STATE WITHOUT INVARIANT MASS");
  double uma = std::sqrt(ufs);
  const double gamcma = (d.etndni(0) + amtg) / uma;
  const double ex = d.pxndni(0) / uma, ey = d.pyndni(0) / uma, ez = d.pzndni(0) / uma;
  const double gamcms = (ptndni * ratfix + amtg) / umo;
  const double fx = d.pxndni(0) * ratfix / umo, fy = d.pyndni(0) * ratfix / umo,
               fz = d.pzndni(0) * ratfix / umo;
  for (int i = 1; i <= n; ++i) {
    const double e = ex * d.pxndni(i) + ey * d.pyndni(i) + ez * d.pzndni(i);
    const double et = d.etndni(i);
    const double h = et - e / (1 + gamcma);
    d.etndni(i) = et * gamcma - e;
    d.pxndni(i) -= ex * h;
    d.pyndni(i) -= ey * h;
    d.pzndni(i) -= ez * h;
  }
  umfadj(&d.etndni(0), &d.amndni(0), &d.pxndni(0), &d.pyndni(0), &d.pzndni(0), n, uma, umo);
  if (lswapp) swap_entries(d, 1, n);
  d.pxndni(0) = d.pyndni(0) = d.pzndni(0) = 0;
  d.etndni(0) = -amtg;
  int ktauou = -1;
  for (int i = 1; i <= n; ++i) {
    const double e = fx * d.pxndni(i) + fy * d.pyndni(i) + fz * d.pzndni(i);
    const double et = d.etndni(i);
    const double h = e / (1 + gamcms) + et;
    d.etndni(i) = et * gamcms + e;
    d.pxndni(i) += fx * h;
    d.pyndni(i) += fy * h;
    d.pzndni(i) += fz * h;
    d.etndni(0) += d.etndni(i);
    d.pxndni(0) += d.pxndni(i);
    d.pyndni(0) += d.pyndni(i);
    d.pzndni(0) += d.pzndni(i);
    const int kp = part.kptoip(d.kncdcs(i));
    if (d.lnitdc && (kp == 41 || kp == 42)) ktauou = i;
  }
  ptndni =
      std::sqrt(d.pxndni(0) * d.pxndni(0) + d.pyndni(0) * d.pyndni(0) + d.pzndni(0) * d.pzndni(0));
  if (!d.lnitdc) return;
  // Decay products of the outgoing tau: closed on the tau mass in the tau frame.
  if (ktauou < 1) {
    rt::write_l(iounit::lunout, " STOP:TPEVST-LNITDC.AND.KTAUOU=<0");
    rt::stop_error(" STOP:TPEVST-LNITDC.AND.KTAUOU=<0");
  }
  if (ktauou != 1) swap_entries(d, 1, ktauou);
  const int nd = d.nnitdc;
  double am[mxnitd + 1], et[mxnitd + 1], px[mxnitd + 1], py[mxnitd + 1], pz[mxnitd + 1];
  for (int k = 1; k <= nd; ++k) am[k] = part.am(d.knitdc(k));
  const double alast = am[nd];
  int iswapp = 0;
  if (alast < 0.5 * am[1] || alast < anglgb) {
    if (am[1] > anglgb || nd < 3)
      iswapp = 1;
    else if (am[2] > anglgb || nd == 3)
      iswapp = 2;
    else
      iswapp = 3;
  }
  auto swap_products = [&](int i, int j) {
    std::swap(d.knitdc(i), d.knitdc(j));
    std::swap(d.etnitd(i), d.etnitd(j));
    std::swap(d.pxnitd(i), d.pxnitd(j));
    std::swap(d.pynitd(i), d.pynitd(j));
    std::swap(d.pznitd(i), d.pznitd(j));
    std::swap(am[i], am[j]);
  };
  if (iswapp > 0) swap_products(iswapp, nd);
  const double ptau =
      std::sqrt(d.pxndni(1) * d.pxndni(1) + d.pyndni(1) * d.pyndni(1) + d.pzndni(1) * d.pzndni(1));
  if (!(ptau > 0)) malformed(file, jcoll, "TAU AT REST");
  const double sint02 = (d.pxndni(1) * d.pxndni(1) + d.pyndni(1) * d.pyndni(1)) / (ptau * ptau);
  const bool lsmpan = sint02 <= 2.5e-31;
  double sinth0 = 0, cosph0 = 1, sinph0 = 0;
  if (!lsmpan) {
    sinth0 = std::sqrt(sint02);
    cosph0 = d.pxndni(1) / (sinth0 * ptau);
    sinph0 = d.pyndni(1) / (sinth0 * ptau);
  }
  const double costh0 = d.pzndni(1) / ptau;
  const double umot = d.amndni(1);
  const double pttdcy = std::sqrt(pxtdcy * pxtdcy + pytdcy * pytdcy + pztdcy * pztdcy);
  const double ud2 = (ettdcy + pttdcy) * (ettdcy - pttdcy);
  if (!(ud2 > 0)) malformed(file, jcoll, "TAU DECAY PRODUCTS WITHOUT INVARIANT MASS");
  double umat = std::sqrt(ud2);
  const double gd = ettdcy / umat;
  const double dx = pxtdcy / umat, dy = pytdcy / umat, dz = pztdcy / umat;
  for (int k = 1; k <= nd; ++k) {
    const double e = dx * d.pxnitd(k) + dy * d.pynitd(k) + dz * d.pznitd(k);
    const double h = d.etnitd(k) - e / (1 + gd);
    et[k] = d.etnitd(k) * gd - e;
    const double ux = d.pxnitd(k) - dx * h, uy = d.pynitd(k) - dy * h, uz = d.pznitd(k) - dz * h;
    if (lsmpan) {
      px[k] = ux;
      py[k] = uy;
      pz[k] = uz * costh0;
    } else {
      px[k] = cosph0 * costh0 * ux + sinph0 * costh0 * uy - sinth0 * uz;
      py[k] = cosph0 * uy - sinph0 * ux;
      pz[k] = cosph0 * sinth0 * ux + sinph0 * sinth0 * uy + costh0 * uz;
    }
  }
  umfadj(et, am, px, py, pz, nd, umat, umot);
  for (int k = 1; k <= nd; ++k) {
    d.etnitd(k) = et[k];
    d.pxnitd(k) = px[k];
    d.pynitd(k) = py[k];
    d.pznitd(k) = pz[k];
  }
  if (iswapp > 0) swap_products(iswapp, nd);
}

namespace {

struct CodeMap {
  int mc, ip;
};
// Published Monte Carlo numbering -> particle code, in the order they are tried.
constexpr CodeMap kCodes[] = {
    {211, 13},   {-211, 14},  {111, 23},   {130, 12},   {2212, 1},   {-2212, 2},  {2112, 8},
    {-2112, 9},  {321, 15},   {-321, 16},  {310, 19},   {311, 24},   {-311, 25},  {3122, 17},
    {-3122, 18}, {3112, 20},  {-3112, 33}, {3222, 21},  {-3222, 31}, {3212, 22},  {-3212, 32},
    {3322, 34},  {-3322, 35}, {3312, 36},  {-3312, 37}, {3334, 38},  {-3334, 39}, {22, 7},
    {11, 3},     {-11, 4},    {12, 5},     {-12, 6},    {13, 11},    {-13, 10},   {14, 27},
    {-14, 28},   {15, 42},    {-15, 41},   {16, 43},    {-16, 44}};

int translate(int mc) {
  for (const CodeMap& c : kCodes)
    if (c.mc == mc) return c.ip;
  return 0;
}

int nint(double x) { return static_cast<int>(std::lround(x)); }

} // namespace

void extgni(int* kbuf, float* pxbuf, float* pybuf, float* pzbuf, int* mult, int nbufp, int mxevtp,
            int& icoll, int& jcoll) {
  Precmm& q = precmm;
  ExtgniState& s = extgni_state;
  if (q.lupqor) {
    if (q.nevqor > mxqore) flabrt("EXTGNI", "MORE THAN 10 STORED EVENTS");
    s.isbuf = 0;
    icoll = 0;
    mult[0] = 0;
    for (int n = 1; n <= q.nevqor; ++n) {
      const int isbuf0 = s.isbuf;
      s.ldisc[n] = false;
      double pxevnt = 0, pyevnt = 0, pzevnt = 0, pxabs = 0, pyabs = 0, pzabs = 0, eevent = 0,
             eneps = 0;
      int icevnt = 0, ibevnt = 0;
      const int nou = q.nouqor(n);
      if (nou < 0 || nou > mxqorp) flabrt("EXTGNI", "ENTRY COUNT OUTSIDE 0..300");
      int iscev = nou, taken = 0;
      for (int i = 1; taken < nou; ++i) {
        if (i > mxqorp) flabrt("EXTGNI", "STORED EVENT RUNS BEYOND ITS 300 ENTRIES");
        const int raw = q.icoqor(i, n);
        const int flag = std::abs(raw) / 100000;
        const int mc = (raw < 0 ? -1 : 1) * (std::abs(raw) % 100000);
        int ip = translate(mc);
        if (ip == 0) {
          if (flag == 11) continue;
          rt::write_l(6, " **** ??? code ???:", mc, " ****");
          rt::write_l(6, mc, flag, raw);
          flabrt("EXTGNI", " JETCOD");
        }
        if (flag == 11) continue;
        if (s.isbuf >= nbufp) flabrt("EXTGNI", "EVENT BUFFER FULL");
        const int is = ++s.isbuf;
        pxbuf[is - 1] = q.xr1qor(i, n);
        pybuf[is - 1] = q.xr2qor(i, n);
        pzbuf[is - 1] = q.xr3qor(i, n);
        if (flag == 61) {
          ++iscev;
          kbuf[is - 1] = -100000 - ip;
          continue;
        }
        ++taken;
        kbuf[is - 1] = flag == 21 ? -ip : ip;
        const int kh = part.iptokp(ip);
        const double wx = wrea8(pxbuf[is - 1]), wy = wrea8(pybuf[is - 1]),
                     wz = wrea8(pzbuf[is - 1]);
        const double m = part.am(kh);
        const double e = std::sqrt(wx * wx + wy * wy + wz * wz + m * m);
        if (flag == 1) {
          icevnt += part.ich(kh);
          ibevnt += part.ibar(kh);
          eevent += e;
          pxevnt += wx;
          pyevnt += wy;
          pzevnt += wz;
          eneps += 0.001 * e;
          pxabs += std::abs(wx);
          pyabs += std::abs(wy);
          pzabs += std::abs(wz);
        } else if (flag == 21) {
          icevnt -= part.ich(kh);
          ibevnt -= part.ibar(kh);
          eevent -= e;
          pxevnt -= wx;
          pyevnt -= wy;
          pzevnt -= wz;
        }
      }
      if (icevnt != 0 || ibevnt != 0 ||
          std::abs(pxevnt) + std::abs(pyevnt) + std::abs(pzevnt) > 10 * eneps) {
        s.ldisc[n] = true;
        q.lusqor(n) = true;
        rt::write_l(iounit::lunout, " *** Extgni: event discarded ***");
        s.isbuf = isbuf0;
        continue;
      }
      if (icoll >= mxevtp) flabrt("EXTGNI", "EVENT INDEX FULL");
      ++icoll;
      for (int is = isbuf0 + 1; is <= isbuf0 + iscev; ++is) {
        if (kbuf[is - 1] <= 0) continue;
        const double wx = pxbuf[is - 1], wy = pybuf[is - 1], wz = pzbuf[is - 1];
        pxbuf[is - 1] = static_cast<float>(wx - std::abs(wx) * pxevnt / std::max(pxabs, 5e-16));
        pybuf[is - 1] = static_cast<float>(wy - std::abs(wy) * pyevnt / std::max(pyabs, 5e-16));
        pzbuf[is - 1] = static_cast<float>(wz - std::abs(wz) * pzevnt / std::max(pzabs, 5e-16));
      }
      mult[icoll] = mult[icoll - 1] + iscev;
      s.iposit[icoll] = n;
    }
    q.lupqor = false;
  }
  if (icoll < 1) return;
  const double r = flrndm();
  int notusd = 0;
  for (int j = 1; j <= icoll; ++j)
    if (!q.lusqor(s.iposit[j])) ++notusd;
  if (notusd > 0) {
    const int iselct = std::min(notusd, nint(notusd * r) + 1);
    int seen = 0;
    for (int j = 1; j <= icoll; ++j) {
      if (q.lusqor(s.iposit[j])) continue;
      if (++seen == iselct) {
        jcoll = j;
        q.nokqor = s.iposit[j];
        q.lusqor(s.iposit[j]) = true;
        break;
      }
    }
  } else {
    const int iselct = std::min(icoll, nint(icoll * r) + 1);
    jcoll = iselct;
    q.lusqor(s.iposit[iselct]) = true;
  }
}

} // namespace voran
