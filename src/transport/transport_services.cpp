// Services of the hadron, muon and heavy-ion transport: heavy-ion transport, importance biasing
// at boundaries, ion splitting, biasing of the secondaries of interactions, step control, field
// steps, the inelastic-event entry, crystal channelling and single Coulomb scattering.
#include "transport/transport_services.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry/geometry_services.hpp"
#include "geometry/geometry_step.hpp"
#include "hadronic/interaction_driver.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/cmmdnr.hpp"
#include "records/crytrn.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genflg.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"
#include "records/mulhd.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/rdcycm.hpp"
#include "records/resnuc.hpp"
#include "records/rrcoun.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "runtime/array.hpp"
#include "runtime/io.hpp"
#include "scoring/scoring_dispatch.hpp"
#include "transport/stack_utilities.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

namespace {

// Interaction count of the history stamped on new stack entries: decays, stars and
// low-energy-neutron interactions so far (the low words of the run counters).
int event_count() {
  const std::int64_t n = static_cast<std::int64_t>(sumcou.numdec) + sumcou.ntstar + sumcou.neulow;
  return static_cast<int>(n);
}

// Registers ncopy more users of the geometry history of the current track, recording one first
// when the track has none.
void share_history(int ncopy, int lattc) {
  if (trackr.ihspnt > 0) {
    int zero = 0;
    geohsm(trackr.ihspnt, ncopy, 0, zero);
  } else {
    geohsm(trackr.ihspnt, ncopy, -11, lattc);
  }
}

// Adds v to importance counter k (0..5) of region ireg in the counters starting at base.
void add_counter_at(long base, int k, int ireg, double v) {
  const long i = base + static_cast<long>(k) * qvzmat.nregs + ireg;
  blnkcm.dset(i, blnkcm.dget(i) + v);
}

// Adds v to importance counter k (0..5) of region ireg of the particles of the main loop.
void add_counter(int k, int ireg, double v) { add_counter_at(rrcoun.ichbgn, k, ireg, v); }

// Stored importance (x 10000) of region ireg for the particles of the main loop.
std::int32_t hadron_importance(int ireg) { return blnkcm.iget(addrcm.kihbgn + ireg); }

// Splitting of a particle of weight wee entering region newreg (from mreg) whose importance
// grows by r > 1: n = r copies (the fraction by a draw, at most 5), each of weight wee / n, the
// particle itself going on as the last; none when the stack has no room (note no_room on the
// error unit).  Counted in the counters at base under lcount.
void importance_split(double r, bool lcount, long base, int mreg, int newreg, double ekin, double x,
                      double y, double z, double txx, double tyy, double tzz, double& wee,
                      const char* no_room) {
  double nd = std::floor(std::min(r, 6.0));
  if (r - nd > flrndm()) nd += 1.0;
  const int n = nd > 5.0 ? 5 : static_cast<int>(nd);
  if (n == 1) {
    if (lcount) {
      add_counter_at(base, 3, newreg, 1.0);
      add_counter_at(base, 4, newreg, wee);
      add_counter_at(base, 5, newreg, wee);
    }
    return;
  }
  if (qvzstk.npqvza + n > dimpar::mfstck - 100) {
    rt::write_l(iounit::lunerr, no_room);
    return;
  }
  if (lcount) {
    add_counter_at(base, 3, newreg, 1.0);
    add_counter_at(base, 4, newreg, wee);
  }
  wee = wee * (1.0 / n);
  if (lcount) add_counter_at(base, 5, newreg, wee);
  trackr.wtrack = wee;
  trackr.wscrng = wee;
  trackr.cxtrck = txx;
  trackr.cytrck = tyy;
  trackr.cztrck = tzz;
  flnwst(n - 1, newreg, ltclcm.newlat, newreg == mreg, ekin, 0.0, x, y, z);
}

// Russian roulette of a particle of weight wee entering region newreg whose importance falls
// by r: kept (weight wee / r) with probability r, at least 0.2, else killed (weight 0); left
// alone above 0.9999 (counted under lkept).  Counted in the counters at base under lcount.
void importance_roulette(double r, bool lcount, bool lkept, long base, int newreg, double& wee) {
  if (!std::isnan(r) && r > 0.9999) {
    if (lkept) {
      add_counter_at(base, 0, newreg, 1.0);
      add_counter_at(base, 1, newreg, wee);
    }
    return;
  }
  if (std::isnan(r) || r < 0.2) r = 0.2;
  if (flrndm() <= r) {
    if (lcount) {
      add_counter_at(base, 0, newreg, 1.0);
      add_counter_at(base, 1, newreg, wee);
    }
    wee = wee / r;
  } else {
    if (lcount) {
      add_counter_at(base, 0, newreg, 1.0);
      add_counter_at(base, 1, newreg, wee);
      add_counter_at(base, 2, newreg, wee);
    }
    wee = 0.0;
  }
  trackr.wtrack = wee;
  trackr.wscrng = wee;
}

} // namespace

void flnwst(int ispltt, int irclon, int ltclon, bool lrsign, double ekin, double dhnear, double xxx,
            double yyy, double zzz) {
  Qvzstk& s = qvzstk;
  const Trackr& t = trackr;
  share_history(ispltt, ltclon);
  if (ispltt <= 0) return;
  const int iloqvz = t.jtrack == -2 ? paprop.iparid(-2) : t.jtrack;
  const int nevent = event_count();
  for (int i = 1; i <= ispltt; ++i) {
    const int n = s.npqvza + i;
    s.iloqvz(n) = iloqvz;
    s.pmoqvz(n) = t.ptrack;
    s.tkeqvz(n) = ekin;
    s.igroup(n) = t.ktrack;
    s.numpar(n) = s.nparma;
    s.xqvz(n) = xxx;
    s.yqvz(n) = yyy;
    s.zqvz(n) = zzz;
    s.nevent(n) = nevent;
    s.loqvz(n) = t.ltrack;
    s.dfnear(n) = dhnear;
    s.agestk(n) = t.atrack;
    s.louse(n) = t.llouse;
    s.lraddc(n) = rdcycm.lrddcy;
    s.raddly(n) = rdcycm.dlrdcy;
    s.aknshr(n) = t.akshrt;
    s.txqvz(n) = t.cxtrck;
    s.tyqvz(n) = t.cytrck;
    s.tzqvz(n) = t.cztrck;
    s.txpol(n) = t.cxtrpl;
    s.typol(n) = t.cytrpl;
    s.tzpol(n) = t.cztrpl;
    s.wtqvz(n) = t.wtrack;
    s.lfrphn(n) = false;
    s.frcphn(n) = 0.0;
    // The copy is the particle where it stands: the path it has come and its channelling state
    // are the particle's, not what an earlier entry left in the slot.
    s.cmpath(n) = t.cmtrck;
    s.lchqvz(n) = crytrn.lchnnl;
    s.dchqvz(n) = crytrn.dechnl;
    // A copy of the particle being transported (entry 0) is counted as it is.
    s.lcntrk(n) = s.lcntrk(0);
    // A copy that starts inside its region (not on a boundary) carries a negative region.
    s.nrgqvz(n) = lrsign ? -irclon : irclon;
    s.nlattc(n) = ltclon;
    s.nhspnt(n) = t.ihspnt;
    for (int k = 1; k <= 11; ++k) {
      s.sparek(k, n) = t.spausr(k);
      s.ispark(k, n) = t.ispusr(k);
    }
    s.nstmax = std::max(s.nstmax, n);
  }
  s.npqvza += ispltt;
}

void rrinis(double redctn, int& npsecn) {
  Genstk& g = genstk;
  Rrcoun& c = rrcoun;
  // Survival probability of each entry, kept from the roulette to the normalisation.
  static rt::FArray<double, rt::Dim{1, dimpar::mxp}> psurv{};

  const int np0 = g.np0;
  const int nsec = npsecn - np0;
  if (nsec < 3) return;
  // At least one secondary besides the leading one survives on average.
  const double fmin = 1.0 / (nsec - 1);
  const double f = std::isnan(redctn) || redctn < fmin ? fmin : redctn;

  // Energy of entry i (weight x energy is the quantity kept on average), and whether the
  // roulette may act on it: not a discarded type and not at rest. Encoded ions count as 4-He.
  auto code_of = [&](int i) {
    const int k = g.kpart(i);
    return k < -6 || std::abs(k) >= 100000 ? -6 : k;
  };
  auto is_candidate = [&](int i) { return paprop.ijdisc(code_of(i)) != 1 && g.tki(i) > 5e-16; };
  auto energy_of = [&](int i) { return g.tki(i) + paprop.amdisc(code_of(i)); };

  int ncand = 0;
  double sume = 0.0;
  double sumwe = 0.0;
  int lead = 0;
  double elead = 0.0;
  for (int i = np0 + 1; i <= npsecn; ++i) {
    const int k = g.kpart(i);
    // Products of unknown kind: the event is left alone.
    if (k >= 65 && k <= 99999) return;
    if (!is_candidate(i)) continue;
    const double e = energy_of(i);
    ++ncand;
    sume += e;
    sumwe += g.wei(i) * e;
    if (lead == 0 || e > elead) {
      lead = i;
      elead = e;
    }
  }
  if (lead == 0) return;
  const int m = ncand - 1;
  sume -= elead;
  sumwe -= g.wei(lead) * elead;
  if (m < 1 || !(sumwe > 2e-15 * elead)) return;

  // The most energetic secondary is always kept.
  c.weiwei += g.wei(lead);
  c.ewei += g.wei(lead) * elead;
  c.weinor += g.wei(lead);
  c.enor += g.wei(lead) * elead;
  const double ebar = sume / m;
  double p0 = 1.0;
  double ssurv = 0.0;
  int nkill = 0;
  for (int i = np0 + 1; i <= npsecn; ++i) {
    if (i == lead || !is_candidate(i)) continue;
    const double e = energy_of(i);
    // Survival grows with the energy relative to the average, between 0.1 f and min(1, 2 f).
    double p = e * f / ebar;
    p = std::isnan(p) ? 1.0 : std::min({1.0, 2.0 * f, p});
    p = std::max(0.1 * f, p);
    psurv(i) = p;
    p0 *= 1.0 - p;
    if (flrndm() < p) {
      c.weisur += g.wei(i);
      c.esur += g.wei(i) * e;
      g.wei(i) /= p;
      c.weiwei += g.wei(i);
      c.ewei += g.wei(i) * e;
      ssurv += g.wei(i) * e;
    } else {
      ++nkill;
      c.weikil += g.wei(i);
      c.ekil += g.wei(i) * e;
      g.wei(i) = -g.wei(i);
    }
  }

  if (ssurv < 5e-16) {
    if (nkill == 0) return;
    // Nothing survived: one of the killed secondaries, chosen uniformly, is brought back.
    const int j = static_cast<int>(std::lround(flrndm() * nkill + 0.5));
    int nneg = 0;
    bool found = false;
    for (int i = np0 + 1; i <= npsecn && !found; ++i) {
      if (i == lead || !is_candidate(i) || !(g.wei(i) < 0.0)) continue;
      if (++nneg != j) continue;
      found = true;
      const double e = energy_of(i);
      const double w = -g.wei(i);
      c.weikil -= w;
      c.ekil -= w * e;
      c.weisur += w;
      c.esur += w * e;
      g.wei(i) = w / psurv(i);
      c.weiwei += g.wei(i);
      c.ewei += g.wei(i) * e;
      ssurv += g.wei(i) * e;
      --nkill;
    }
    if (!found) {
      for (int unit : {iounit::lunerr, iounit::lunout})
        rt::write_l(unit, " **** Rrinis:NPKILL,NSURV,NBSSEC,NNN,NP0", nkill, j, nsec, nneg, np0);
      return;
    }
  }

  // Each survivor's weight is divided by p + P0/m, P0 being the probability that all m were
  // killed, which accounts for the forced survival above.
  p0 /= m;
  for (int i = np0 + 1; i <= npsecn; ++i) {
    if (i == lead || !is_candidate(i) || g.wei(i) < 0.0) continue;
    const double p = psurv(i);
    g.wei(i) *= p / (p0 + p);
    c.weinor += g.wei(i);
    c.enor += g.wei(i) * energy_of(i);
  }
}

void spinis(double redctn, int& npsecn) {
  Genstk& g = genstk;
  const int np0 = g.np0;
  const int nsec = npsecn - np0;
  // The factor is capped where it could not fit the record anyway.
  const double f = std::min(redctn, static_cast<double>(dimpar::mxp) + 1.0);
  double kd = std::floor(f);
  if (f - kd > flrndm()) kd += 1.0;
  const int k = static_cast<int>(kd);
  if (k <= 1) return;
  if (np0 + nsec * k > dimpar::mxp - 1) {
    rt::write_l(iounit::lunerr,
                "*** Spinis: splitting not performed for missing room in common Genstk ***");
    return;
  }
  const double scale = 1.0 / k;
  for (int i = np0 + 1; i <= npsecn; ++i) g.wei(i) *= scale;
  for (int i = np0 + 1; i <= npsecn; ++i) {
    for (int c = 1; c < k; ++c) {
      const int n = ++g.np;
      g.wei(n) = g.wei(i);
      g.tki(n) = g.tki(i);
      g.plr(n) = g.plr(i);
      g.cxr(n) = g.cxr(i);
      g.cyr(n) = g.cyr(i);
      g.czr(n) = g.czr(i);
      g.cxrpol(n) = g.cxrpol(i);
      g.cyrpol(n) = g.cyrpol(i);
      g.czrpol(n) = g.czrpol(i);
      g.agesec(n) = g.agesec(i);
      g.kpart(n) = g.kpart(i);
      g.infext(n) = g.infext(i);
    }
  }
  npsecn = g.np;
}

void dohimb(int ij, double ekin, int mreg, int newreg, double x, double y, double z, double txx,
            double tyy, double tzz, double& wee) {
  Rrcoun& c = rrcoun;
  if (!c.limprh) flabrt("DOHIMB", ".NOT.LIMPRH");
  if (!c.limppr && trackr.ltrack == 1) return;
  const bool lcross = newreg != mreg;
  bool lcount;
  double r;
  if (c.limpru) {
    lcount = false;
    if (hadron_importance(newreg) == 10000 && hadron_importance(mreg) == 10000) return;
    int mr = mreg;
    int nr = newreg;
    r = 1.0;
    usimbs(mr, nr, r);
    if (!std::isnan(r)) r = std::min(r, 10.0);
  } else {
    if (!lcross) return;
    lcount = true;
    const std::int32_t iold = hadron_importance(mreg);
    if (iold <= 0) flabrt("DOHIMB", "IMPORTANCE OF REGION NOT SET");
    r = static_cast<double>(hadron_importance(newreg)) / static_cast<double>(iold);
  }
  lcount = lcount && c.limpco;
  const double e = c.extimp(ij);

  if (!std::isnan(r) && r > 1.0) {
    // Splitting side.
    r = (r - 1.0) * e + 1.0;
    if (r < 1.0001) {
      if (lcount && e > 5e-16) {
        add_counter(3, newreg, 1.0);
        add_counter(4, newreg, wee);
        add_counter(5, newreg, wee);
      }
      return;
    }
    importance_split(r, lcount, c.ichbgn, mreg, newreg, ekin, x, y, z, txx, tyy, tzz, wee,
                     "*** Dohimb: importance splitting  not performed for missing room in Voran "
                     "stack ***");
    return;
  }

  // Russian-roulette side.
  if (!std::isnan(r)) r = e < 1.0 ? 1.0 - (1.0 - r) * e : r / e;
  importance_roulette(r, lcount, lcount && e > 5e-16, c.ichbgn, newreg, wee);
}

void donimb(double ekin, int mreg, int newreg, double xx, double yy, double zz, double txx,
            double tyy, double tzz, double& wee) {
  const Rrcoun& c = rrcoun;
  if (!lowneu.limprn) flabrt("DONIMB", ".NOT.LIMPRN");
  if (!c.limppr && trackr.ltrack == 1) return;
  auto importance = [](int ireg) { return blnkcm.iget(addrcm.kinbgn + ireg); };
  bool lcount;
  double r;
  if (c.limpru) {
    lcount = false;
    if (importance(newreg) == 10000 && importance(mreg) == 10000) return;
    int mr = mreg;
    int nr = newreg;
    r = 1.0;
    usimbs(mr, nr, r);
    if (!std::isnan(r)) r = std::min(r, 10.0);
  } else {
    if (newreg == mreg) return;
    lcount = true;
    const std::int32_t iold = importance(mreg);
    if (iold <= 0) flabrt("DONIMB", "IMPORTANCE OF REGION NOT SET");
    r = static_cast<double>(importance(newreg)) / static_cast<double>(iold);
  }
  lcount = lcount && c.limpco;

  if (!std::isnan(r) && r > 1.0) {
    // Splitting side: the particle itself goes on as the last of the copies.
    importance_split(r, lcount, c.icnbgn, mreg, newreg, ekin, xx, yy, zz, txx, tyy, tzz, wee,
                     "*** Donimb: importance splitting  not performed for missing room in Voran "
                     "stack ***");
    return;
  }

  // Russian-roulette side.
  importance_roulette(r, lcount, lcount, c.icnbgn, newreg, wee);
}

void doiosp(int ij, double ekin, int mreg, int newreg, double x, double y, double z, double& wee) {
  if (!genthr.lionsp) flabrt("DOIOSP", ".NOT.LIONSP");
  Qvzstk& s = qvzstk;
  const Trackr& t = trackr;
  const int ia = paprop.ibarch(ij);
  const int iz = paprop.ichrge(ij);
  if (ia < 1) return; // not a nucleus: nothing to split
  if (s.npqvza + ia > dimpar::mfstck - 10) {
    rt::write_l(iounit::lunerr,
                "*** Doiosp: ion splitting  not performed for missing room in Voran stack ***");
    return;
  }
  // Nucleons made inside the region (no boundary crossed, or just taken from the stack) start
  // inside it: negative region and the current boundary-free distance.
  const int irg = newreg == mreg ? -newreg : newreg;
  const int lat = ltclcm.newlat;
  const double dnear = newreg == mreg || mreg < 0 ? cmmdnr.ddnear : 0.0;
  share_history(ia, lat);
  const double tn = ekin / ia;
  const double pprot = std::sqrt(tn * (tn + 1.87654462));
  const double pneut = std::sqrt(tn * (tn + 1.87913126));
  const int nevent = event_count();
  for (int i = 1; i <= ia; ++i) {
    const int n = s.npqvza + i;
    const bool proton = i <= iz;
    s.iloqvz(n) = proton ? 1 : 8;
    s.igroup(n) = 0;
    s.numpar(n) = s.nparma;
    s.nevent(n) = nevent;
    s.pmoqvz(n) = proton ? pprot : pneut;
    s.tkeqvz(n) = tn;
    s.xqvz(n) = x;
    s.yqvz(n) = y;
    s.zqvz(n) = z;
    s.dfnear(n) = dnear;
    s.agestk(n) = t.atrack;
    s.aknshr(n) = 0.0;
    s.dchqvz(n) = 0.0;
    s.cmpath(n) = 0.0;
    s.raddly(n) = rdcycm.dlrdcy;
    s.lraddc(n) = rdcycm.lrddcy;
    s.txqvz(n) = t.cxtrck;
    s.tyqvz(n) = t.cytrck;
    s.tzqvz(n) = t.cztrck;
    s.txpol(n) = t.cxtrpl;
    s.typol(n) = t.cytrpl;
    s.tzpol(n) = t.cztrpl;
    s.wtqvz(n) = wee;
    s.loqvz(n) = t.ltrack;
    s.louse(n) = t.llouse;
    s.lfrphn(n) = false;
    s.lchqvz(n) = false;
    s.lcntrk(n) = false;
    s.nrgqvz(n) = irg;
    s.nlattc(n) = lat;
    s.nhspnt(n) = t.ihspnt;
    for (int k = 1; k <= 11; ++k) {
      s.sparek(k, n) = t.spausr(k);
      s.ispark(k, n) = t.ispusr(k);
    }
    s.nstmax = std::max(s.nstmax, n);
  }
  s.npqvza += ia;
  wee = 0.0;
}

void eventx(int ij, double poo, double eke, double txi, double tyi, double tzi, double txipol,
            double tyipol, double tzipol, double we, int imat, double& biaine) {
  Genstk& g = genstk;
  // Weight of the generated products, kept for the generator that reads it by reference.
  static double weprod = 0;
  const double b = biaine;
  bool survives = false;
  double wsurv = we;
  if (b > 5e-16) {
    survives = true;
    wsurv = (1 - b) * we;
    weprod = b * we;
  } else if (b < -5e-16) {
    biaine = -b;
    weprod = -b * we;
    survives = !(flrndm() < -b);
  } else {
    weprod = we;
  }
  g.np0 = 0;
  if (survives) {
    g.np0 = 1;
    g.np = 1;
    // The generic heavy ion survives under its full identity.
    g.kpart(1) = ij == -2 ? -30 - 100 * paprop.ibarch(-2) - 100000 * paprop.ichrge(-2) : ij;
    g.cxr(1) = txi;
    g.cyr(1) = tyi;
    g.czr(1) = tzi;
    g.cxrpol(1) = txipol;
    g.cyrpol(1) = tyipol;
    g.czrpol(1) = tzipol;
    g.agesec(1) = 0;
    g.tki(1) = eke;
    g.plr(1) = poo;
    g.wei(1) = wsurv;
    g.infext(1) = 0;
  } else {
    g.np = 0;
  }
  if (genflg.laltgn) {
    eventu(ij, poo, eke, txi, tyi, tzi, weprod, imat);
  } else if (genflg.levpgn) {
    eventv(ij, poo, eke, txi, tyi, tzi, weprod, imat);
  }
}

bool lcrchn([[maybe_unused]] int ij, [[maybe_unused]] double pla, [[maybe_unused]] double ekin,
            [[maybe_unused]] double txx, [[maybe_unused]] double tyy, [[maybe_unused]] double tzz,
            [[maybe_unused]] double x, [[maybe_unused]] double y, [[maybe_unused]] double z,
            [[maybe_unused]] int mreg) {
  // No crystal channelling: no particle is ever channelled.
  return false;
}

} // namespace voran
