#include "ions/neutrino_dispatch.hpp"

#include <cmath>

#include "cascade/cascade_driver.hpp"
#include "neutrino/nucleus_initial_state.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/cmblnc.hpp"
#include "records/corinc.hpp"
#include "records/depnuc.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/spcsmp.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Attempts of one interaction before the dispatcher gives up; with the majorant of the cross
// sections a few tries suffice.
constexpr int kMaxRepeats = 100000;
// New target choices all rejected (every interaction on the chosen nucleons refused at the true
// energy, for instance by the binding of the nucleus) after which the neutrino is taken to be
// below the thresholds of the material: with the majorant, an interaction that can happen at
// all is accepted in a few tries.
constexpr int kMaxRejections = 10000;
// Neutrinos that go on without interacting are reported this many times.
constexpr int kMaxReports = 10;

// The neutrino cannot interact in this material: it goes on unchanged and the target stays as
// it was (no residual nucleus).  The listing says so for the first few neutrinos.
void passes_through(int code, double eke, double poo, double txx, double tyy, double tzz, double we,
                    int imat, const char* why) {
  static int reports = 0;
  if (reports < kMaxReports) {
    ++reports;
    rt::write(iounit::lunout, "(/,A,A,A,1PE10.3,A,A,A,/,A,A,A)", " *** The neutrino ",
              rt::trim_right(chpart.aname(code).view()), " of", eke, " GeV in ",
              rt::trim_right(chqvzm.matnam(imat).view()), " cannot interact:", " *** ", why,
              ": it goes on without interacting ***");
    if (reports == kMaxReports)
      rt::write(iounit::lunout, "(A)", " *** Further neutrinos of this kind are not reported ***");
  }
  Resnuc& r = resnuc;
  r.ibtar = r.ichtar = 0;
  r.amntar = r.ammtar = 0;
  pnotin(code, eke, poo, txx, tyy, tzz, we);
}

} // namespace

// The per-attempt reset of the records before an interaction is sampled (again).
void precll_reset_attempt() {
  Genstk& g = genstk;
  Cmblnc& c = cmblnc;
  Resnuc& r = resnuc;
  g.np = g.np0;
  g.tv = g.tvcms = g.tvrecl = g.tvheav = 0;
  r.ipdpm0 = g.np0 + 1;
  r.ipdpm1 = g.np0;
  r.lrnfss = r.lfragm = false;
  r.igreyp = r.igreyn = r.iother = r.ktarp = r.ktarn = 0;
  r.ipreeh = r.iprdeu = r.iprtri = r.ipr3he = r.ipr4he = 0;
  r.ievapl = r.ievaph = r.ievpho = r.ievneu = r.ievpro = r.ievdeu = r.ievtri = r.iev3he = r.iev4he =
      0;
  r.ideexg = r.ibres = r.icres = r.ismres = r.ihyres = 0;
  r.anow = r.ibtar;
  r.znow = r.ichtar;
  fheavy.npheav = 0;
  c.llprct = -1;
  c.lresmp = c.lnupau = c.levdif = c.lprdif = false;
  c.enucr = c.pxnucr = c.pynucr = c.pznucr = c.axnucr = c.aynucr = c.aznucr = 0;
  c.icnucr = c.ibnucr = 0;
  c.eintr = c.pxintr = c.pyintr = c.pzintr = c.axintr = c.ayintr = c.azintr = 0;
  c.icintr = c.ibintr = 0;
  c.efrm = c.pxfrm = c.pyfrm = c.pzfrm = 0;
  c.psea = c.tveuz = c.euz = c.pux = c.puy = c.puz = 0;
  c.icu = c.ibu = 0;
  c.tvgrey = c.tvgre0 = 0;
  parevt.lmlccr = false;
  parevt.ltosku = parevt.lpelmo = false;
  parevt.ltesmu = true;
  parevt.rn1gsc = parevt.rn2gsc = -1;
  corinc.nsea = corinc.nsebdf = 0;
  depnuc.llastn = depnuc.llast1 = false;
}

void precll_neutrino(int ijij, double pooo, double ekee, double txx, double tyy, double tzz,
                     double we, int imat) {
  Cmblnc& c = cmblnc;
  Resnuc& r = resnuc;
  const double eke = ekee, poo = pooo;
  c.pttot = pooo;
  c.pxttot = pooo * txx;
  c.pyttot = pooo * tyy;
  c.pzttot = pooo * tzz;
  c.lnupau = false;
  spcsmp.lspcrs = false;
  const int code = static_cast<int>(std::lround(ijij * 1e-4)); // the neutrino's particle code
  for (int repeat = 0;; ++repeat) {
    if (repeat >= kMaxRejections) {
      passes_through(code, eke, poo, txx, tyy, tzz, we, imat,
                     "every interaction on the nucleons of its targets is refused at its energy");
      return;
    }
    int ij = 0;
    if (!nuscti(ij, ijij, eke, imat, c.lnupau)) {
      passes_through(code, eke, poo, txx, tyy, tzz, we, imat,
                     "it is below the threshold of every reaction open to it");
      return;
    }
    if (!parevt.levfin) {
      parevt.levfin = true;
      parevt.lvp2xx = false;
      parevt.lrvkin = false;
      parevt.lnwv2x = parevt.lv2xnw;
      parevt.rnswtc = flrndm();
    }
    // The projectile and the target of this attempt.
    c.kpprct = ij;
    c.ptprct = c.pttot;
    c.pxprct = c.pxttot;
    c.pyprct = c.pyttot;
    c.pzprct = c.pzttot;
    int ibaryo = 0, ielchr = 0;
    spnprt(ij, c.jsprct, c.ipprct, ibaryo, ielchr);
    c.ekprct = eke;
    if (r.ibtar == 1) {
      r.amntar = part.am(r.ichtar == 1 ? 1 : 8);
      r.ammtar = r.amntar;
    } else {
      int izdum = 0;
      r.amntar = r.ibtar * 0.9312389069362119 + 0.001 * exmsaz(r.ibtar, r.ichtar, true, izdum);
      r.ammtar = amnama(r.amntar, r.ibtar, r.ichtar);
    }
    c.ettot = eke + part.am(ij) + r.amntar;
    c.umoini = std::sqrt((c.ettot - c.pttot) * (c.ettot + c.pttot));
    for (int attempt = 0;; ++attempt) {
      if (attempt > kMaxRepeats) flabrt("PRECLL", "NEUTRINO INTERACTION RESAMPLED 100000 TIMES");
      precll_reset_attempt();
      tesmur(ij, eke, poo, txx, tyy, tzz, we);
      if (spcsmp.lspcrs) return;
      if (c.lnupau) break;
      if (!c.lresmp) {
        spcsmp.lspcsm = spcsmp.lspcrs = false;
        return;
      }
    }
  }
}

} // namespace voran
