#include "neutrino/final_states.hpp"

#include <algorithm>
#include <cmath>

#include "neutrino/attached_generator_hooks.hpp"
#include "neutrino/dis_driver.hpp"
#include "neutrino/dis_final_state.hpp"
#include "neutrino/external_events.hpp"
#include "neutrino/kinematics.hpp"
#include "neutrino/qe_sampling.hpp"
#include "neutrino/resonance.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/cmblnc.hpp"
#include "records/iounit.hpp"
#include "records/ndnicm.hpp"
#include "records/nikncm.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

// What the final-state routine keeps between calls: the attached generator's last set-up and
// the buffer of its last event.
struct FinalStateState {
  int leptid = -1, iclept = -1;
  bool lfirst = true;
  int kbuf[200] = {};
  float pxbuf[200] = {}, pybuf[200] = {}, pzbuf[200] = {};
  int mult[7960] = {};
  int icoll = 0, jcoll = 0, jrec = 0, jrffst = 0;
  int nunevt = 0;
  double xbjork = 0;
};
FinalStateState fs;

[[noreturn]] void stop_text(const char* text) {
  rt::write_l(iounit::lunout, text);
  rt::stop_error(text);
}

// Appends a two-body state: the lepton at (1 - cos theta = omcsnk) and the nucleon against it.
void two_body(int klep, int kbar) {
  const Nikncm& k = nikncm;
  Ndnicm& d = ndnicm;
  if (d.ncdcsc + 2 > mxndni) flabrt("DODSNC", "Final-state table NDNICM full");
  const double cth = 1 - k.omcsnk, sth = std::sqrt(std::max(0.0, (1 + cth) * k.omcsnk));
  double sfe = 0, cfe = 0;
  sfecfe(sfe, cfe);
  const int l = ++d.ncdcsc;
  d.kncdcs(l) = klep;
  d.etndni(l) = k.ecmlnk;
  d.amndni(l) = part.am(klep);
  d.pxndni(l) = k.pcmonk * sth * cfe;
  d.pyndni(l) = k.pcmonk * sth * sfe;
  d.pzndni(l) = k.pcmonk * cth;
  d.irndni(l) = 0;
  const int b = ++d.ncdcsc;
  d.kncdcs(b) = kbar;
  d.etndni(b) = k.umnikn - k.ecmlnk;
  d.amndni(b) = part.am(kbar);
  d.pxndni(b) = -d.pxndni(l);
  d.pyndni(b) = -d.pyndni(l);
  d.pzndni(b) = -d.pzndni(l);
  d.irndni(b) = 0;
}

// An event of the attached generator, read back through its store.
void attached_event(int inxflg, int& ismpln) {
  Nikncm& k = nikncm;
  Ndnicm& d = ndnicm;
  double pnux[3] = {0, 0, k.eneink}, xnux[3] = {0, 0, 0};
  for (int attempt = 1; attempt <= 5; ++attempt) {
    double denu = k.eneink;
    int jztrgt = 1 - k.ktnikn / 8;
    int intflg = inxflg;
    bool lnuxev = false;
    int nevp = -1;
    qorfll(nevp);
    fnuxgp(pnux, xnux);
    fnuxev(denu, jztrgt, intflg, lnuxev);
    if (!lnuxev) {
      d.ncdcsc = 0;
      return;
    }
    nevp = 1;
    qorfll(nevp);
    fs.mult[0] = 0;
    fs.jrffst = 2;
    extgni(fs.kbuf, fs.pxbuf, fs.pybuf, fs.pzbuf, fs.mult, 200, 7959, fs.icoll, fs.jcoll);
    if (fs.icoll <= 0) continue;
    fs.jrec = fs.jrffst + 1;
    bool lrsmpl = false;
    tpevst(fs.kbuf, fs.pxbuf, fs.pybuf, fs.pzbuf, fs.mult, 1000000, 200, 7959, fs.jrec, fs.jcoll,
           fs.jrffst, k.ipnikn, k.eneink, lrsmpl);
    if (lrsmpl) continue;
    const double gamcms = (k.eneink + k.amtnik) / k.umnikn, etacms = k.eneink / k.umnikn;
    double eh = 0, pxh = 0, pyh = 0, pzh = 0;
    for (int i = 1; i <= d.ncdcsc; ++i) {
      d.irndni(i) = 0;
      const double e = d.etndni(i), pz = d.pzndni(i);
      d.etndni(i) = e * gamcms - pz * etacms;
      d.pzndni(i) = pz * gamcms - e * etacms;
      if (i >= 2) {
        eh += d.etndni(i);
        pxh += d.pxndni(i);
        pyh += d.pyndni(i);
        pzh += d.pzndni(i);
      }
    }
    // The lepton's angle, with 1 - cos theta taken from tan(theta/2) so that small angles keep
    // their accuracy.
    const double px = d.pxndni(1), py = d.pyndni(1), pz = d.pzndni(1);
    const double pl = std::sqrt(px * px + py * py + pz * pz);
    const double pt = std::sqrt(px * px + py * py);
    k.pcmonk = pl;
    const double th = std::atan2(pt, pz);
    const double t = std::tan(0.5 * th);
    k.omcsnk = 2 * t * t / (1 + t * t);
    double q2mncr = 2 * k.pcmink * (d.etndni(1) - pl) - k.amlnik * k.amlnik;
    if (!(q2mncr > 0)) q2mncr = 0;
    k.q2nikn = 2 * k.pcmink * pl * k.omcsnk + q2mncr;
    k.ecmlnk = d.etndni(1);
    if (d.ncdcsc >= 2) {
      k.w2nikn = eh * eh - (pxh * pxh + pyh * pyh + pzh * pzh);
      k.ambnik = std::sqrt(std::max(0.0, k.w2nikn));
    } else {
      k.w2nikn = k.ambnik = 0;
    }
    (void)ismpln;
    return;
  }
  d.ncdcsc = 0;
}

void final_state(int inxflg, int& ismpln) {
  Nikncm& k = nikncm;
  if (k.lnuxok) {
    int leptcr = mpdgha(k.kpnikn), iccurr = 3 - k.icnikn;
    double atrgt = 2, ztrgt = 1;
    if (leptcr != fs.leptid || iccurr != fs.iclept) {
      fnuxin(leptcr, iccurr, atrgt, ztrgt);
      if (fs.lfirst) {
        fnuxfl();
        fs.lfirst = false;
      }
      fs.leptid = leptcr;
      fs.iclept = iccurr;
    }
  }
  if (k.lnunok) {
    // The own generator: a failed sampling or hadronisation gives no event, so that the
    // collision is rejected and the interaction repeated.
    Ndnicm& d = ndnicm;
    cmblnc.lresmp = false;
    nundis(ismpln, fs.nunevt, fs.xbjork);
    if (!cmblnc.lresmp) fnunev(ismpln);
    if (cmblnc.lresmp) {
      cmblnc.lresmp = false;
      d.ncdcsc = 0;
    }
    return;
  }
  if (k.lnuxok) {
    attached_event(inxflg, ismpln);
    return;
  }
  // The quasi-elastic substitute; the charged-current reaction exists only when the neutrino's
  // sign matches the nucleon's isospin.
  const int icccur = (k.icnikn == 1 && k.isnikn == k.itnikn) ? 1 : 0;
  bool lblwth = false;
  niknst(k.kpnikn, k.ktnikn, icccur, 1, k.eneink, true, lblwth);
  if (lblwth)
    stop_text(icccur == 1 ? " STOP:DORS/DISNC-CC-BELOW-THRESHOLD"
                          : " STOP:DORS/DISNC-NC-BELOW-THRESHOLD");
  doqenc(ismpln);
  two_body(k.klnikn, k.kbnikn);
}

} // namespace

void dodsnc(int& ismpln) { final_state(1, ismpln); }
void dochnc(int& ismpln) { final_state(4, ismpln); }
void doqanc(int& ismpln) { final_state(2, ismpln); }

void dorsnc(int& ismpln) {
  Nikncm& k = nikncm;
  if (k.lnuxok || !k.lnurok) {
    dodsnc(ismpln);
    return;
  }
  double w = 0, q2 = 0;
  int irej = 0;
  ressam(k.eneink, w, q2, irej);
  k.ambnik = w;
  k.w2nikn = w * w;
  k.q2nikn = q2;
  const double ml = k.amlnik;
  k.ecmlnk = (k.umnksq + ml * ml - w * w) / (2 * k.umnikn);
  k.pcmonk = std::sqrt(std::max(0.0, (k.ecmlnk - ml) * (k.ecmlnk + ml)));
  double cth = 1;
  if (k.pcmonk > 0 && k.pcmink > 0)
    cth = (2 * k.ecmlnk * k.pcmink - ml * ml - q2) / (2 * k.pcmonk * k.pcmink);
  // Rounding can carry the cosine just past its bounds at the edges of the Q^2 range.
  cth = std::clamp(cth, -1.0, 1.0);
  k.omcsnk = 1 - cth;
  const double sth = std::sqrt((1 + cth) * (1 - cth));
  double sfe = 0, cfe = 0;
  sfecfe(sfe, cfe);
  k.kbnikn = 55 - (part.ich(k.ktnikn) - part.ich(k.klnikn));
  Ndnicm& d = ndnicm;
  d.ncdcsc = 2;
  d.kncdcs(1) = k.klnikn;
  d.irndni(1) = 0;
  d.etndni(1) = k.ecmlnk;
  d.amndni(1) = part.am(k.klnikn);
  d.pxndni(1) = k.pcmonk * sth * cfe;
  d.pyndni(1) = k.pcmonk * sth * sfe;
  d.pzndni(1) = k.pcmonk * cth;
  d.kncdcs(2) = k.kbnikn;
  d.irndni(2) = 0;
  d.etndni(2) = k.umnikn - k.ecmlnk;
  d.amndni(2) = w;
  d.pxndni(2) = -d.pxndni(1);
  d.pyndni(2) = -d.pyndni(1);
  d.pzndni(2) = -d.pzndni(1);
}

void two_body_final_state(int kl, double el, double pcm, double cth, double sth, double cfe,
                          double sfe, int kb, double um) {
  Ndnicm& d = ndnicm;
  d.ncdcsc = 2;
  d.kncdcs(1) = kl;
  d.etndni(1) = el;
  d.amndni(1) = part.am(kl);
  d.pxndni(1) = pcm * sth * cfe;
  d.pyndni(1) = pcm * sth * sfe;
  d.pzndni(1) = pcm * cth;
  d.kncdcs(2) = kb;
  d.etndni(2) = um - el;
  d.amndni(2) = part.am(kb);
  d.pxndni(2) = -d.pxndni(1);
  d.pyndni(2) = -d.pyndni(1);
  d.pzndni(2) = -d.pzndni(1);
}

} // namespace voran
