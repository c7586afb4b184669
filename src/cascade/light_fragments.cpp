// De-excitation of an excited light fragment among the products: the fragment is taken out of
// the secondaries, evaporated as a small residual nucleus and filed as a heavy fragment, while
// the event's own residual is kept aside.
#include <algorithm>
#include <cmath>

#include "cascade/cascade_driver.hpp"
#include "nuclear/deexcitation_driver.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmblnc.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// The members of the event's residual that the fragment's de-excitation overwrites.
struct ResidualCopy {
  int ibres, icres, istres, ismres, ihyres;
  double ekres, eres, ptres, ptres2, pxres, pyres, pzres, amnres, ammres;
  double angres, anxres, anyres, anzres, anow, znow;
  bool lncmss;
  double tvcms;
};

ResidualCopy save() {
  const Resnuc& r = resnuc;
  return {r.ibres,  r.icres,  r.istres, r.ismres, r.ihyres, r.ekres,  r.eres,
          r.ptres,  r.ptres2, r.pxres,  r.pyres,  r.pzres,  r.amnres, r.ammres,
          r.angres, r.anxres, r.anyres, r.anzres, r.anow,   r.znow,   frbkcm.lncmss,
          genstk.tvcms};
}

void restore(const ResidualCopy& c) {
  Resnuc& r = resnuc;
  r.ibres = c.ibres;
  r.icres = c.icres;
  r.istres = c.istres;
  r.ismres = c.ismres;
  r.ihyres = c.ihyres;
  r.ekres = c.ekres;
  r.eres = c.eres;
  r.ptres = c.ptres;
  r.ptres2 = c.ptres2;
  r.pxres = c.pxres;
  r.pyres = c.pyres;
  r.pzres = c.pzres;
  r.amnres = c.amnres;
  r.ammres = c.ammres;
  r.angres = c.angres;
  r.anxres = c.anxres;
  r.anyres = c.anyres;
  r.anzres = c.anzres;
  r.anow = c.anow;
  r.znow = c.znow;
  frbkcm.lncmss = c.lncmss;
  genstk.tvcms = c.tvcms;
}

void ignore_event(const char* first, const char* second) {
  rt::write_l(iounit::lunerr, first);
  rt::write_l(iounit::lunerr, second);
  cmblnc.lresmp = true;
}

} // namespace

void hvfrev(int kp, double we) {
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  Fheavy& f = fheavy;
  const ResidualCopy saved = save();
  // 2-3. The fragment as a nucleus with its ground-state masses.
  const int ip = part.iptokp(g.kpart(kp));
  r.ibres = part.ibar(ip);
  r.icres = part.ich(ip);
  r.istres = r.ismres = r.ihyres = 0;
  r.ekres = g.tki(kp);
  r.eres = part.am(ip) + g.tki(kp);
  r.ptres = g.plr(kp);
  r.ptres2 = g.plr(kp) * g.plr(kp);
  const double cx = g.cxr(kp), cy = g.cyr(kp), cz = g.czr(kp);
  r.pxres = r.ptres * cx;
  r.pyres = r.ptres * cy;
  r.pzres = r.ptres * cz;
  const double a = r.ibres, z = r.icres;
  int izz0 = 0;
  r.amnres = a * 0.9312389069362119 + 0.001 * exmsaz(a, z, true, izz0);
  r.ammres = amnama(r.amnres, r.ibres, r.icres);
  // 4. Its excitation.
  frbkcm.lncmss = true;
  g.tvcms = part.am(ip) - r.amnres;
  // 5. Out of the secondaries.
  for (int i = kp + 1; i <= g.np; ++i) {
    g.kpart(i - 1) = g.kpart(i);
    g.plr(i - 1) = g.plr(i);
    g.tki(i - 1) = g.tki(i);
    g.wei(i - 1) = g.wei(i);
    g.agesec(i - 1) = g.agesec(i);
    g.cxr(i - 1) = g.cxr(i);
    g.cyr(i - 1) = g.cyr(i);
    g.czr(i - 1) = g.czr(i);
    g.cxrpol(i - 1) = g.cxrpol(i);
    g.cyrpol(i - 1) = g.cyrpol(i);
    g.czrpol(i - 1) = g.czrpol(i);
  }
  --g.np;
  // 6. Room for the fragment.
  if (f.npheav > 99) {
    ignore_event(" HVFREV: too many secondaries (FHEAVY)", "         should ignore this event");
    return;
  }
  // 7. De-excitation.
  if (parevt.levprt) {
    if (g.tvcms < 0) {
      if (g.tvcms < -5e-16 * r.eres)
        rt::write_l(iounit::lunerr, " Negative excitation energy in Hvfrev", g.tvcms);
      g.tvcms = 0;
      r.ekres = r.eres - r.amnres;
      r.ptres = std::sqrt(r.ekres * (2 * r.amnres + r.ekres));
      r.pxres = r.ptres * cx;
      r.pyres = r.ptres * cy;
      r.pzres = r.ptres * cz;
      r.ptres2 = r.ptres * r.ptres;
    }
    g.tvrecl = r.ekres;
    r.lrnfss = r.lfragm = false;
    r.anow = a;
    r.znow = z;
    evevap(we);
    r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
    r.ptres = std::sqrt(r.ptres2);
  } else {
    g.tvrecl = r.ekres;
  }
  // 8-10. What is left becomes a heavy fragment of the next free type.
  if (r.ibres >= 1) {
    int n = 0, m = 6;
    for (int j = 1; j <= f.npheav; ++j) {
      if (f.kheavy(j) > 6) {
        ++n;
        m = std::max(m, f.kheavy(j));
      }
    }
    if (n > 23) {
      ignore_event(" ---> too many heavy ions FHEAVY", "      should ignore this event");
      return;
    }
    if (f.npheav > 99) {
      ignore_event(" ---> too many secondaries FHEAVY", "      should ignore this event");
      return;
    }
    if (n + 6 != m) flabrt("HVFREV", " MXCTR NCTR MISMATCH");
    const int j = f.npheav + 1;
    const int k = n + 7;
    f.kheavy(j) = k;
    const double pt = r.ptres > 0 ? r.ptres : 1.0;
    f.cxheav(j) = r.pxres / pt;
    f.cyheav(j) = r.pyres / pt;
    f.czheav(j) = r.pzres / pt;
    if (!(r.ptres > 0)) f.czheav(j) = 1;
    f.tkheav(j) = r.ekres;
    f.pheavy(j) = std::sqrt(r.ekres * (2 * (r.amnres + g.tvcms) + r.ekres));
    f.wheavy(j) = we;
    f.agheav(j) = 0;
    f.infhea(j) = 0;
    f.amnhea(k) = r.amnres;
    f.amheav(k) = r.ammres;
    fheavc.anheav(k) = "ionAZ   ";
    f.icheav(k) = r.icres;
    f.ibheav(k) = r.ibres;
    f.ihheav(k) = r.ihyres;
    f.imheav(k) = r.ismres;
    f.npheav = j;
    g.tvrecl = 0;
  }
  // 11. The event's residual back.
  restore(saved);
}

} // namespace voran
