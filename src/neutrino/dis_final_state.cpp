#include "neutrino/dis_final_state.hpp"

#include <algorithm>
#include <cmath>

#include "hadronic/chain_fractions.hpp"
#include "hadronic/hadron_nucleon_events.hpp"
#include "hadronic/hadron_selection.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/auxpar.hpp"
#include "records/chncmm.hpp"
#include "records/cmblnc.hpp"
#include "records/hadpar.hpp"
#include "records/inpdat.hpp"
#include "records/ndnicm.hpp"
#include "records/nikncm.hpp"
#include "records/nucpar.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"
#include "records/resonance_model.hpp"

namespace voran {

namespace {

// Hadronisation attempts of one event before it is given up.
constexpr int kMaxAttempts = 100;

// Quark code (+1..+6, antiquarks negative) of a parton flavour code (7..10 the antiquarks).
int quark_code(int f) { return f > 6 ? 6 - f : f; }

// The event's hadronic entries are dropped and the event is to be sampled again.
void give_up_event(int first) {
  ndnicm.ncdcsc = first - 1;
  cmblnc.lresmp = true;
}

// Hadronises the sea pair: the lightest meson-baryon arrangement sets the minimum chain mass;
// the outgoing struck parton takes the larger momentum share.
void sea_pair(int& nhad, int iqrkin, int iqrkou, double umo, const int q[3]) {
  const Nikncm& k = nikncm;
  const int iqp1 = iqrkou > 0 ? iqrkou : -iqrkin;
  const int iqp2 = iqrkou > 0 ? -iqrkin : iqrkou;
  double msum[3] = {1e30, 1e30, 1e30};
  int place[3] = {0, 0, 0}; // arrangement in the smallest, second and largest place
  int kmes[3], kbar[3];
  double ames[3], abar[3];
  for (int i = 0; i < 3; ++i) {
    const int qa = q[i], qb = q[(i + 1) % 3], qc = q[(i + 2) % 3];
    int i8 = 0, i10 = 0, i2nd8 = 0;
    hselec(iqp2, qa, 0, i8, i10, i2nd8, true);
    kmes[i] = i8;
    ames[i] = part.am(i8);
    hselec(iqp1, qb, qc, i8, i10, i2nd8, true);
    kbar[i] = i8;
    abar[i] = part.am(i8);
    const double m = ames[i] + abar[i];
    if (m < msum[0]) {
      msum[2] = msum[1], place[2] = place[1];
      msum[1] = msum[0], place[1] = place[0];
      msum[0] = m, place[0] = i;
    } else if (m < msum[1]) {
      msum[2] = msum[1], place[2] = place[1];
      msum[1] = m, place[1] = i;
    } else if (m < msum[2]) {
      msum[2] = m, place[2] = i;
    }
  }
  const int l = place[0];
  const double amproj = ames[l], amtbar = abar[l];
  const double urminn = msum[2] + 0.05 * (1 + flrndm());
  const double ecmspr = ((amproj * amproj - amtbar * amtbar) / umo + umo) / 2;
  const double pcms = std::sqrt(std::max(0.0, ecmspr * ecmspr - amproj * amproj));
  const double qrkmtt = inpdat.qrkmss(iqp1) + inpdat.qrkmss(-iqp2);
  double xmnpro = inpdat.qrkmss(std::max(iqp1, -iqp2)) / qrkmtt * std::min(qrkmtt / ecmspr, 1.0);
  double xmxpro = 0;
  if (!(xmnpro <= 0.45)) {
    xmnpro = 0.45;
    xmxpro = 0.55;
  } else {
    xmxpro = 1 - xmnpro;
  }
  const Chncmm& c = chncmm;
  double x = 0;
  if (std::abs(iqp1) <= 2) {
    x = betrst(c.gammes, c.unomes, xmnpro, xmxpro, 0);
    if (flrndm() < 0.5) x = 1 - x;
  } else if (std::abs(iqp2) > 2) {
    x = betrst(c.gamstr, c.unostr, xmnpro, xmxpro, 0);
  } else {
    x = betrst(c.gamstr, c.unomes, xmnpro, xmxpro, 0);
  }
  const double xp = std::max(x, 1 - x), xxp = std::min(x, 1 - x);
  const double f1 = iqp1 == iqrkou ? xp : xxp, f2 = iqp1 == iqrkou ? xxp : xp;
  const double p4targ[4] = {1e30, 1e30, 1e30, 1e30};
  svflev(nhad, iqp1, iqp2, k.ktnikn, f1 * ecmspr, 0, 0, f1 * pcms, f2 * ecmspr, 0, 0, f2 * pcms,
         umo, urminn, 0, false, false, p4targ);
}

} // namespace

void fnunev(int /*ismpln*/) {
  const Nikncm& k = nikncm;
  Ndnicm& d = ndnicm;
  Cmsres& r = cmsres;
  cmblnc.lresmp = false;
  r.nres = r.nres0 = r.nvrres = 0;
  // The lepton.
  const double cth = 1 - k.omcsnk, sth = std::sqrt((1 + cth) * k.omcsnk);
  double sfe = 0, cfe = 0;
  sfecfe(sfe, cfe);
  if (d.ncdcsc + 1 > mxndni) flabrt("FNUNEV", "Final-state table NDNICM full");
  const int lep = ++d.ncdcsc;
  d.kncdcs(lep) = k.klnikn;
  d.etndni(lep) = k.ecmlnk;
  d.amndni(lep) = part.am(k.klnikn);
  d.pxndni(lep) = k.pcmonk * sth * cfe;
  d.pyndni(lep) = k.pcmonk * sth * sfe;
  d.pzndni(lep) = k.pcmonk * cth;
  d.irndni(lep) = 0;
  // The hadronic system and its boost from its rest frame.
  const double eh = k.umnikn - k.ecmlnk;
  const double ph[3] = {-d.pxndni(lep), -d.pyndni(lep), -d.pzndni(lep)};
  const double umo = std::sqrt(eh * eh - k.pcmonk * k.pcmonk);
  const double gamhcm = eh / umo;
  const double eta[3] = {ph[0] / umo, ph[1] / umo, ph[2] / umo};
  if (k.npfink <= 0 || k.npfonk <= 0) flabrt("FNUNEV", "NPFINK/NPFONK <= 0");
  const int iqrkin = quark_code(k.npfink), iqrkou = quark_code(k.npfonk);
  int q[3];
  const int kt = part.kptoip(k.ktnikn);
  for (int i = 0; i < 3; ++i) q[i] = qquark.mquark(i + 1, kt);
  int nhad = 0;
  for (int attempt = 1;; ++attempt) {
    if (attempt > kMaxAttempts) {
      give_up_event(lep + 1);
      return;
    }
    Hadflg& hf = hadflg;
    hf.jresoj(1) = hf.jresoj(2) = 0;
    hf.nreso1 = hf.nreso2 = 0;
    hf.gresoj(1) = hf.gresoj(2) = 0;
    hf.lsyman = false;
    parevt.lchdcr = false;
    nhad = 0;
    if (k.lvcknk) {
      int iqt1 = 0, iqt2 = 0, iqt3 = 0;
      for (int i = 0; i < 3; ++i) {
        if (q[i] == iqrkin && iqt1 == 0)
          iqt1 = iqrkou;
        else if (iqt2 == 0)
          iqt2 = q[i];
        else if (iqt3 == 0)
          iqt3 = q[i];
        else
          flabrt("FNUNEV", " ??? IQT2/3 != 0");
      }
      if (iqt1 == 0) flabrt("FNUNEV", " ??? IQT1 = 0");
      const double p4targ[4] = {1e30, 1e30, 1e30, 1e30};
      scflev(nhad, iqt1, iqt2, iqt3, 0, 0, 0, 1, umo, 0, 0, false, false, p4targ);
    } else {
      sea_pair(nhad, iqrkin, iqrkou, umo, q);
    }
    if (!cmblnc.lresmp) break;
    cmblnc.lresmp = false;
    r.nres0 = r.nres = 0;
  }
  if (lep + nhad > mxndni) {
    give_up_event(lep + 1);
    return;
  }
  // Copy into the collision list, boost into the centre-of-mass frame of the event.
  Nucpar& nu = nucpar;
  const Hadpar& h = hadpar;
  auto boost = [&](double e, double& px, double& py, double& pz) {
    const double en = eta[0] * px + eta[1] * py + eta[2] * pz;
    const double f = en / (1 + gamhcm) + e;
    px += eta[0] * f;
    py += eta[1] * f;
    pz += eta[2] * f;
    return e * gamhcm + en;
  };
  for (int j = 1; j <= nhad; ++j) {
    nu.pxnu(j) = h.pxh(j);
    nu.pynu(j) = h.pyh(j);
    nu.pznu(j) = h.pzh(j);
    nu.hepnu(j) = h.heph(j);
    nu.amnu(j) = h.amh(j);
    chncpr.annu(j) = chhdpr.anh(j);
    nu.ichnu(j) = h.ichh(j);
    nu.ibarnu(j) = h.ibarh(j);
    nu.infonu(j) = 0;
    for (int t = 1; t <= 3; ++t) nu.ichnnu(t, j) = h.ichnh(t, j);
    int code = h.nreh(j);
    const int ip = code >= part.kHad.lo && code <= part.kHad.hi ? part.kptoip(code) : 0;
    if (ip == 27) code = 27;
    if (ip == 28) code = 28;
    nu.nrenu(j) = code;
  }
  for (int i = r.nres0 + 1; i <= r.nres; ++i)
    r.her(i) = boost(r.her(i), r.pxr(i), r.pyr(i), r.pzr(i));
  for (int j = 1; j <= nhad; ++j) {
    double px = nu.pxnu(j), py = nu.pynu(j), pz = nu.pznu(j);
    const double e = boost(nu.hepnu(j), px, py, pz);
    const int n = ++d.ncdcsc;
    d.amndni(n) = nu.amnu(j);
    d.etndni(n) = e;
    d.pxndni(n) = px;
    d.pyndni(n) = py;
    d.pzndni(n) = pz;
    d.kncdcs(n) = nu.nrenu(j);
    d.irndni(n) = nu.ichnnu(3, j);
  }
}

} // namespace voran
