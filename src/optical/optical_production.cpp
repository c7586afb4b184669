// Production of optical photons along charged steps and at local deposits: Cherenkov light
// (crnkvp) and scintillation light (scntlp), driven by propph.
#include <algorithm>
#include <cmath>

#include "geometry/boundary_normals.hpp"
#include "geometry/field_relocation.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "numerics/variates.hpp"
#include "optical/optical_constants.hpp"
#include "optical/optical_properties.hpp"
#include "optical/optical_transport.hpp"
#include "records/cmmdnr.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"
#include "records/opphcm.hpp"
#include "records/opphst.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "user/optical_hooks.hpp"

namespace voran {

namespace {

using optc::kClight;
using optc::kGevomg;
using optc::kTwoPiC;

constexpr int kFull = dimpar::mostck;

int material(int reg) { return qvzmat.medqvz(reg, trackr.iprodc == 2 ? 2 : 1); }

double particle_mass() {
  const int j = trackr.jtrack;
  return j < -6 ? fheavy.amnhea(-j) : paprop.am(j);
}

// Empties the stack before more photons of the charged step are pushed; the normal of the
// charged step's boundary is cached first, since the photons use the geometry tracer.
void make_room(int mreg, int newreg) {
  lbxrfl(newreg, mreg, 0, 0, 1);
  kasoph(true);
}

void count_generated() {
  Sumcou& s = sumcou;
  if (++s.numoph > 1000000000) {
    ++s.mumoph;
    s.numoph -= 1000000000;
  }
  s.woptph += trackr.wtrack;
}

// Fills the parts of stack entry i that every produced photon takes from its parent.
void push_common(int i, double e, int mreg, int latccr, double x, double y, double z, double donear,
                 double age, double apropp, double amprtc) {
  Opphst& st = opphst;
  const Trackr& t = trackr;
  st.poptph(i) = e;
  st.donear(i) = donear;
  st.nregop(i) = mreg;
  st.nlatop(i) = latccr;
  st.xoptph(i) = x;
  st.yoptph(i) = y;
  st.zoptph(i) = z;
  st.cmpopp(i) = 0;
  st.loopph(i) = t.ltrack + 1;
  st.wtopph(i) = t.wtrack;
  st.agopph(i) = age;
  st.louopp(i) = t.llouse;
  for (int j = 1; j <= 11; ++j) {
    st.ispork(j, i) = t.ispusr(j);
    st.sparok(j, i) = t.spausr(j);
  }
  st.npropp(i) = 0;
  st.tpropp(i) = t.etrack - amprtc;
  st.lpropp(i) = t.ltrack;
  st.ipropp(i) = t.jtrack;
  st.apropp(i) = apropp;
}

// The walk along the segments of the step recorded in trackr: the current segment, the point
// reached, the particle's energy and age there and the lattice cell.
struct Walk {
  double crvcrr = 1; // true path per chord length
  int ntrkcr = 1;    // current segment
  double trnrsd = 0; // true path left in the segment
  double dedxcr = 0; // deposit rate, GeV/cm
  bool lmeqnt = false;
  double trused = 0;                         // true path to the current point
  double etrkcr = 0, ptrkcr = 0, atrkcr = 0; // energy, momentum and age at the point
  double eref = 0, pref = 0, sref = 0;       // reference point of the age
  int latccr = 0, ilatt = 1;                 // lattice cell, next crossing to test
  int segdir = 0;                            // segment whose direction is known
  double useg = 0, vseg = 0, wseg = 1, chord = 0;
  double x = 0, y = 0, z = 0; // the point

  void start() {
    const Trackr& t = trackr;
    double tt = 0;
    for (int i = 1; i <= t.ntrack; ++i) tt += t.ttrack(i);
    crvcrr = tt > 0 ? t.ctrack / tt : 1.0;
    ntrkcr = 1;
    trnrsd = crvcrr * t.ttrack(1);
    etrkcr = eref = t.etrack;
    ptrkcr = pref = t.ptrack;
    atrkcr = t.atrack;
    sref = 0;
    trused = 0;
    latccr = mulbou.multtc(0);
    ilatt = 1;
    segdir = 0;
    lmeqnt = t.mtrack == t.ntrack;
  }

  // Advances the point by the true path d along the segments.
  void advance(double d) {
    const Trackr& t = trackr;
    while (d > trnrsd && ntrkcr < t.ntrack) {
      etrkcr -= dedxcr * trnrsd;
      d -= trnrsd;
      ++ntrkcr;
      trnrsd = t.ttrack(ntrkcr) * crvcrr;
      if (lmeqnt) dedxcr = trnrsd > 0 ? t.dtrack(ntrkcr) / trnrsd : 0.0;
    }
    trnrsd -= d;
    etrkcr -= dedxcr * d;
  }

  // Momentum and age at the point; false when the particle has no momentum left.
  bool kinematics(double amprtc) {
    const double p2 = (etrkcr - amprtc) * (etrkcr + amprtc);
    if (!(p2 > 0)) return false;
    ptrkcr = std::sqrt(p2);
    const double ds = trused - sref;
    if (eref - etrkcr > 2e-15 * etrkcr && ds > 0) {
      atrkcr += (pref - ptrkcr) / ((eref - etrkcr) / ds) / kClight;
    } else {
      atrkcr += ds * etrkcr / ptrkcr / kClight;
    }
    reference();
    return true;
  }
  void reference() {
    eref = etrkcr;
    pref = ptrkcr;
    sref = trused;
  }

  // The point, its segment direction and its lattice cell.
  void locate() {
    const Trackr& t = trackr;
    const int s = ntrkcr;
    if (segdir != s) {
      segdir = s;
      const double dx = t.xtrack(s) - t.xtrack(s - 1), dy = t.ytrack(s) - t.ytrack(s - 1),
                   dz = t.ztrack(s) - t.ztrack(s - 1);
      chord = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (chord > 0) {
        useg = dx / chord;
        vseg = dy / chord;
        wseg = dz / chord;
      } else {
        useg = t.cxtrck;
        vseg = t.cytrck;
        wseg = t.cztrck;
      }
    }
    const double back = crvcrr > 0 ? trnrsd / crvcrr : 0.0;
    x = t.xtrack(s) - useg * back;
    y = t.ytrack(s) - vseg * back;
    z = t.ztrack(s) - wseg * back;
    const Mulbou& mb = mulbou;
    if (mb.nulttc > 0) {
      const double along = crvcrr > 0 ? trused / crvcrr : trused;
      for (int il = ilatt; il <= mb.nulttc; ++il) {
        if (mb.tslttc(il) >= along) {
          latccr = mb.multtc(il);
          ilatt = il;
          break;
        }
      }
    }
  }
};

// Number of photons the stack must hold for a mean of `mean`: mean + 3 sigma + extra.
// The mean is held below a billion, far above any stack, so that the count stays an integer.
int room_needed(double mean, int extra) {
  const double m = std::clamp(mean, 0.0, 1e9);
  return rt::nint(m) + 3 * rt::nint(std::sqrt(m)) + extra;
}

} // namespace

void propph(int mreg, int newreg, double dnnear, bool lemagn, double& dedxck, double& dedxsc,
            double& avddsc, int istppn, double xpos, double ypos, double zpos) {
  const double ddnear = cmmdnr.ddnear;
  const int mmat = material(mreg);
  const Opphcm& o = opphcm;
  if (o.lcrnkv(mmat) && istppn < 1) {
    crnkvp(mreg, newreg, dnnear, lemagn, dedxck);
  } else {
    dedxck = 0;
  }
  if (o.lscntl(mmat)) {
    Trackr& t = trackr;
    if (istppn > 1) {
      const int ntrack = t.ntrack;
      const double dtrack1 = t.dtrack(1), wtrack = t.wtrack;
      const double x0 = t.xtrack(0), y0 = t.ytrack(0), z0 = t.ztrack(0);
      t.ntrack = 0;
      t.dtrack(1) = dedxsc;
      t.wtrack = t.wscrng;
      t.xtrack(0) = xpos;
      t.ytrack(0) = ypos;
      t.ztrack(0) = zpos;
      scntlp(mreg, newreg, dnnear, lemagn, dedxsc, avddsc);
      t.ntrack = ntrack;
      t.dtrack(1) = dtrack1;
      t.wtrack = wtrack;
      t.xtrack(0) = x0;
      t.ytrack(0) = y0;
      t.ztrack(0) = z0;
    } else {
      scntlp(mreg, newreg, dnnear, lemagn, dedxsc, avddsc);
    }
  } else {
    dedxsc = avddsc = 0;
  }
  cmmdnr.ddnear = ddnear;
}

void crnkvp(int mreg, int newreg, double ddnear, bool lemagn, double& dedxck) {
  Opphcm& o = opphcm;
  Opphst& st = opphst;
  const Trackr& t = trackr;
  dedxck = 0;
  const int mmat = material(mreg);
  const double amprtc = particle_mass();
  if (o.rmxcer(mmat) < 0) o.rmxcer(mmat) = rfndmx(mmat);
  if (!(t.etrack > 0) || t.ntrack < 1 || !(t.ctrack > 0)) return;
  double betncr = t.ptrack / t.etrack * o.rmxcer(mmat);
  if (betncr <= 1) return;

  const int z = t.jtrack < -6 ? fheavy.icheav(-t.jtrack) : paprop.ichrge(t.jtrack);
  const double crnkcs = double(z) * z * optc::kCrnkc0 * o.opsnmx;
  double btnfcr = (betncr - 1) * (betncr + 1) / (betncr * betncr);
  const double erange = o.emxcer(mmat) - o.emncer(mmat);
  double sigmck = erange * crnkcs * btnfcr;
  if (!(sigmck > 0)) return;
  const int nempho = std::min(room_needed(t.ctrack * sigmck, 10), kFull);
  if (kFull - nempho < st.lstopp) make_room(mreg, newreg);

  Walk w;
  w.start();
  double dtrckt = 0;
  for (int i = 1; i <= t.mtrack; ++i) dtrckt += t.dtrack(i);
  w.dedxcr = w.lmeqnt ? (w.trnrsd > 0 ? t.dtrack(1) / w.trnrsd : 0.0) : dtrckt / t.ctrack;
  int nprod = 0;
  for (;;) {
    if (st.lstopp >= kFull) make_room(mreg, newreg);
    const double d = -std::log(1 - flrndm()) / sigmck;
    w.trused += d;
    if (w.trused >= t.ctrack) break;
    w.advance(d);
    if (!w.kinematics(amprtc)) break;
    betncr = w.ptrkcr / w.etrkcr * o.rmxcer(mmat);
    if (betncr <= 1) break;
    const double bnew = 1 - 1 / (betncr * betncr);
    const double f = bnew / btnfcr;
    sigmck *= f;
    btnfcr = bnew;
    const double xi = flrndm();
    if (!(xi < f)) continue;
    const double e = o.emncer(mmat) + erange * xi / f;
    const double om = e * kGevomg;
    const double wv = kTwoPiC / om;
    const double n = foptpr(1, wv, om, mmat);
    const double betn = w.ptrkcr / w.etrkcr * n;
    if (betn <= 1) continue;
    const double sin2 = 1 - 1 / (betn * betn);
    const double sens = foptsn(wv, om);
    if (!(flrndm() < sin2 / btnfcr * sens / o.opsnmx)) continue;
    w.locate();
    if (lemagn && w.ntrkcr == t.ntrack && newreg != mreg) {
      // In a field the point near the step's end may already lie beyond the boundary.
      int nwreg = newreg, idscck = 0;
      const int mlattc = ltclcm.mlattc, newlat = ltclcm.newlat;
      geomag(w.x, w.y, w.z, w.useg, w.vseg, w.wseg, nwreg, newreg, idscck);
      ltclcm.mlattc = mlattc;
      ltclcm.newlat = newlat;
      if (idscck == 0 && nwreg == newreg) break;
    }

    // Push the photon.
    count_generated();
    const int i = ++st.lstopp;
    const double donear = lemagn ? 0.0 : std::max(0.0, ddnear - t.ctrack + w.trused);
    push_common(i, e, mreg, w.latccr, w.x, w.y, w.z, donear, w.atrkcr, w.atrkcr, amprtc);
    const double cth = 1 / betn;
    const double sth = std::sqrt((1 - cth) * (1 + cth));
    double sfe, cfe;
    sfecfe(sfe, cfe);
    const double a = sth * cfe, b = sth * sfe;
    double tx, ty, tz;
    const double uu = w.useg, vv = w.vseg, ww = w.wseg;
    const double s2 = uu * uu + vv * vv;
    if (s2 < 2.5e-31) {
      tx = a;
      ty = b;
      tz = ww * cth;
    } else {
      const double sp = std::sqrt(s2);
      const double cf = uu / sp, sf = vv / sp;
      tx = a * ww * cf - b * sf + cth * uu;
      ty = a * ww * sf + b * cf + cth * vv;
      tz = -a * sp + cth * ww;
    }
    st.txopph(i) = tx;
    st.tyopph(i) = ty;
    st.tzopph(i) = tz;
    // Polarisation in the plane of the particle and the photon, on the particle's side.
    const double px = (uu - cth * tx) / sth, py = (vv - cth * ty) / sth, pz = (ww - cth * tz) / sth;
    const double pt = px * tx + py * ty + pz * tz;
    if (pt > 2e-13)
      rt::write(iounit::lunerr, "(A,1PG23.15,A)", " *** Crnkvp: bad polarization", pt, " ***");
    st.txpopp(i) = px;
    st.typopp(i) = py;
    st.tzpopp(i) = pz;
    pshckp(e * tx, e * ty, e * tz, e, w.x, w.y, w.z, w.atrkcr, px, py, pz, t.wtrack, t.llouse);
    ++nprod;
    dedxck += e;

    // The particle pays the photon's energy.
    w.etrkcr -= e;
    if (!(w.etrkcr > amprtc)) break;
    w.ptrkcr = std::sqrt((w.etrkcr - amprtc) * (w.etrkcr + amprtc));
    w.reference();
    betncr = w.ptrkcr / w.etrkcr * o.rmxcer(mmat);
    if (betncr <= 1) break;
    const double b2 = 1 - 1 / (betncr * betncr);
    sigmck *= b2 / btnfcr;
    btnfcr = b2;
  }
  ustckv(nprod, mreg, w.x, w.y, w.z);
}

void scntlp(int mreg, int newreg, double ddnear, bool lemagn, double& dedxsc, double& avddsc) {
  Opphcm& o = opphcm;
  Opphst& st = opphst;
  const Trackr& t = trackr;
  if (lemagn) flabrt("SCNTLP", " STOP:LEMAGN-NOT-YET-IMPLEMENTED");
  if (t.lt1trk != t.lt2trk) flabrt("SCNTLP", " STOP:LT1TRK.NE.LT2TRK-NOT-YET-IMPLEMENTED");
  dedxsc = avddsc = 0;
  const int mmat = material(mreg);
  const double amprtc = particle_mass();
  for (int j = 1; j <= 3; ++j) {
    if (o.sscint(j, mmat) < -0.5) {
      if (o.fscint(j, mmat) > 0 && o.escint(j, mmat) > 0) {
        const double om = o.escint(j, mmat) * kGevomg;
        o.sscint(j, mmat) = foptsn(kTwoPiC / om, om);
      } else {
        o.sscint(j, mmat) = 0;
      }
    }
  }
  double sigmsc[3] = {};
  bool emits[3] = {};
  for (int j = 1; j <= 3; ++j)
    emits[j - 1] = o.fscint(j, mmat) * o.sscint(j, mmat) > 0 && o.escint(j, mmat) > 0;
  // Delay of a photon of line j.
  const auto delay = [&](int j) {
    return o.ltscnt(j, mmat) ? -o.tscint(j, mmat) * std::log(1 - flrndm()) : 0.0;
  };

  if (t.ntrack >= 1) {
    double dtrckt = 0;
    for (int i = 1; i <= t.mtrack; ++i) dtrckt += t.dtrack(i);
    if (dtrckt < 1e-30 || !(t.ctrack > 0)) return;
    for (int j = 1; j <= 3; ++j)
      if (emits[j - 1]) avddsc += dtrckt * o.fscint(j, mmat) * o.sscint(j, mmat);
    Walk w;
    w.start();
    w.dedxcr = w.lmeqnt ? (w.trnrsd > 0 ? t.dtrack(1) / w.trnrsd : 0.0) : dtrckt / t.ctrack;
    double sigmck = 0;
    const auto rates = [&] {
      sigmck = 0;
      for (int j = 1; j <= 3; ++j) {
        sigmsc[j - 1] = emits[j - 1]
                            ? o.fscint(j, mmat) * w.dedxcr / o.escint(j, mmat) * o.sscint(j, mmat)
                            : 0.0;
        sigmck += sigmsc[j - 1];
      }
    };
    rates();
    if (kFull - room_needed(t.ctrack * sigmck, 15) < st.lstopp) make_room(mreg, newreg);
    for (;;) {
      if (st.lstopp >= kFull) make_room(mreg, newreg);
      // Mean free paths to the next photon, spent segment by segment at each segment's rate
      // (a segment without deposit gives no light and spends none).
      double mfp = -std::log(1 - flrndm());
      bool found = false;
      for (;;) {
        if (sigmck > 0 && mfp <= w.trnrsd * sigmck) {
          const double d = mfp / sigmck;
          w.trnrsd -= d;
          w.etrkcr -= w.dedxcr * d;
          w.trused += d;
          found = true;
          break;
        }
        if (sigmck > 0) mfp -= w.trnrsd * sigmck;
        w.trused += w.trnrsd;
        w.etrkcr -= w.dedxcr * w.trnrsd;
        if (w.ntrkcr >= t.ntrack) break;
        ++w.ntrkcr;
        w.trnrsd = t.ttrack(w.ntrkcr) * w.crvcrr;
        if (w.lmeqnt) {
          w.dedxcr = w.trnrsd > 0 ? t.dtrack(w.ntrkcr) / w.trnrsd : 0.0;
          rates();
        }
      }
      if (!found || w.trused >= t.ctrack) break;
      if (!w.kinematics(amprtc)) break;
      double r = flrndm() * sigmck;
      int line = 0;
      for (int j = 1; j <= 3 && line == 0; ++j) {
        if (sigmsc[j - 1] > r)
          line = j;
        else
          r -= sigmsc[j - 1];
      }
      if (line == 0) flabrt("SCNTLP", "NO SC. PHOTON ENERGY SELECTED");
      const double e = o.escint(line, mmat);
      const double timdly = delay(line);
      w.locate();
      count_generated();
      const int i = ++st.lstopp;
      push_common(i, e, mreg, w.latccr, w.x, w.y, w.z, std::max(0.0, ddnear - t.ctrack + w.trused),
                  w.atrkcr + timdly, w.atrkcr, amprtc);
      raco(st.txopph(i), st.tyopph(i), st.tzopph(i));
      st.txpopp(i) = -2;
      st.typopp(i) = st.tzpopp(i) = 0;
      dedxsc += e;
    }
    return;
  }

  // A point deposit.
  const double ed = t.dtrack(1);
  if (ed < 1e-30) return;
  int nempho[3] = {};
  int nempht = 0;
  double enesmp = 0, sigmsq = 0, enemin = 0;
  for (int j = 1; j <= 3; ++j) {
    if (!emits[j - 1]) continue;
    const double ej = o.escint(j, mmat);
    avddsc += ed * o.fscint(j, mmat);
    sigmsc[j - 1] = ed * o.fscint(j, mmat) / ej * o.sscint(j, mmat);
    nempho[j - 1] = ipoids(sigmsc[j - 1]);
    nempht += nempho[j - 1];
    enesmp += nempho[j - 1] * ej;
    sigmsq += ej * ej * sigmsc[j - 1];
    enemin = (std::max(std::sqrt(sigmsc[j - 1]), 2.0) + sigmsc[j - 1]) * ej;
  }
  const double sig = std::sqrt(sigmsq);
  const double deltae =
      std::min(std::max(std::min(2 * sig, ed - avddsc), enemin), (ed - avddsc) * optc::kOnemns);
  double redctn = -1;
  if (enesmp > 0 && enesmp <= avddsc - deltae) {
    redctn = (avddsc - deltae) / enesmp;
  } else if (enesmp >= avddsc + deltae && enesmp > 0) {
    redctn = (avddsc + deltae) / enesmp;
  }
  if (redctn >= 0)
    for (int j = 0; j < 3; ++j) nempho[j] = static_cast<int>(nempho[j] * redctn);
  if (kFull - nempht < st.lstopp) make_room(mreg, newreg);
  for (int j = 1; j <= 3; ++j) {
    for (int n = 0; n < nempho[j - 1]; ++n) {
      if (st.lstopp >= kFull) make_room(mreg, newreg);
      const double e = o.escint(j, mmat);
      const double timdly = delay(j);
      if (mreg != newreg) flabrt("SCNTLP", "STOP:REGION-CHANGE");
      count_generated();
      const int i = ++st.lstopp;
      // The photons start in the particle's current lattice cell.
      push_common(i, e, mreg, ltclcm.mlattc, t.xtrack(0), t.ytrack(0), t.ztrack(0), ddnear,
                  t.atrack + timdly, t.atrack, amprtc);
      raco(st.txopph(i), st.tyopph(i), st.tzopph(i));
      st.txpopp(i) = -2;
      st.typopp(i) = st.tzpopp(i) = 0;
      dedxsc += e;
    }
  }
  if (ed >= avddsc + deltae) avddsc = dedxsc;
}

} // namespace voran
