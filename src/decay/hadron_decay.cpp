// Hadron decays through the decay-channel table: the in-place decay of a hadron list down to a
// stability class, the decay of one particle into genstk with optional neutrino direction
// biasing, and the rest-frame-to-laboratory transformation of one product.
#include "decay/hadron_decay.hpp"

#include "decay/decays.hpp"

#include <cmath>
#include <utility>

#include "decay/decay_kinematics.hpp"
#include "decay/direction_biasing.hpp"
#include "nuclear/explod.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "particles/ampart.hpp"
#include "records/dcdrbs.hpp"
#include "records/decayc.hpp"
#include "records/dimpar.hpp"
#include "records/finpar.hpp"
#include "records/genstk.hpp"
#include "records/metlsp.hpp"
#include "records/part.hpp"

namespace voran {
namespace {

constexpr double kTiny = 5e-16;
constexpr double kSinSqZero = 2.5e-31;
constexpr double kOneMinus = 0.999999999999999;
// Channel draws of one decaying entry before the table is taken to have no open channel.
constexpr int kMaxChannelDraws = 100000;
constexpr int kMaxRenamings = 100;

bool in(int kp, int lo, int hi) { return kp >= lo && kp <= hi; }

// Hadron-table codes that are stable in stability class iclass.
bool stable_in_class(int kp, int iclass) {
  switch (iclass) {
  case 2:
    return in(kp, 1, 29) || in(kp, 97, 103) || kp == 109 || in(kp, 115, 121) || in(kp, 131, 139) ||
           in(kp, 143, 144) || in(kp, 149, 151) || in(kp, 155, 156) || in(kp, 247, 248) ||
           in(kp, 253, 254) || in(kp, 259, 260) || in(kp, 265, 266) || in(kp, 285, 288) ||
           in(kp, 297, 298) || in(kp, 307, 308);
  case 3: return in(kp, 1, 29) || in(kp, 97, 103) || kp == 109 || kp == 115 || in(kp, 133, 136);
  case 4: return in(kp, 1, 29) || in(kp, 97, 103) || kp == 109 || kp == 115 || in(kp, 131, 136);
  default: return in(kp, 1, 7) || in(kp, 27, 28) || in(kp, 133, 136);
  }
}

bool charged_lepton(int kp) {
  return kp == 3 || kp == 4 || kp == 10 || kp == 11 || kp == 131 || kp == 132;
}

bool is_n1440(int kp) {
  return kp == kpn14p || kp == kpn140 || kp == part.ichcon(kpn14p) || kp == part.ichcon(kpn140);
}

bool neutrino_code(int ip) {
  return ip == 5 || ip == 6 || ip == 27 || ip == 28 || ip == 43 || ip == 44;
}

// Share of the nucleon-pion channels of an N(1440) of mass ecms.
double n1440_pion_share(int kp, double ecms) {
  const double m0 = part.am(kp), gam = part.ga(kp);
  const double z = (ecms * ecms / m0 - m0) / gam;
  // Position in the 20 bins of the table over the mass range of the N(1440) (atan scale); a
  // mass range not set up (equal bounds) takes the first bin. Positions outside the table take
  // its edge bins, decided before the position becomes an integer.
  const double span = part.atxn14 - part.atmn14;
  const double x = span > 0 ? 20 * (std::atan(z) - part.atmn14) / span : 0.0;
  const int iz = x >= 19 ? 9 : (x >= 0 ? static_cast<int>(x) - 10 : -10);
  double f = x - (iz + 10);
  if (!(f <= 1)) f = 1;
  double br = part.rnrn14(iz) + f * (part.rnrn14(iz + 1) - part.rnrn14(iz));
  if (br >= kOneMinus) br = 1;
  return br;
}

// The decay products npstrt+1..np of genstk to the lab frame of the parent (boost b), each
// unpolarised, of age 0 and weight wei.
void products_to_lab(int npstrt, const DecayBoost& b, double wei) {
  Genstk& g = genstk;
  for (int k = npstrt + 1; k <= g.np; ++k) {
    decay_to_lab(k, part.am(part.iptokp(g.kpart(k))), b);
    g.cxrpol(k) = -2;
    g.cyrpol(k) = 0;
    g.czrpol(k) = 0;
    g.agesec(k) = 0;
    g.wei(k) = wei;
  }
}

} // namespace

void trafo(double gamma, double etaeta, double txx, double tyy, double tzz, double csthcm,
           double csphcm, double snphcm, double pcms, double ecms, double& plab, double& cxlab,
           double& cylab, double& czlab, double& etlab) {
  const double pzs = csthcm * pcms;
  const double sths = std::sqrt((1 - csthcm) * (1 + csthcm));
  const double px = sths * csphcm * pcms;
  const double py = sths * snphcm * pcms;
  const double pz = etaeta * ecms + gamma * pzs;
  etlab = gamma * ecms + etaeta * pzs;
  plab = std::sqrt(px * px + py * py + pz * pz);
  const double cth = plab > 0 ? pz / plab : 1.0;
  const double sth = std::sqrt((1 - cth) * (1 + cth));
  const double u = csphcm * sth, v = snphcm * sth, w = cth;
  const double s2 = txx * txx + tyy * tyy;
  if (s2 < kSinSqZero) {
    cxlab = u;
    cylab = v;
    czlab = w * tzz;
    return;
  }
  const double sth0 = std::sqrt(s2);
  const double cph0 = txx / sth0, sph0 = tyy / sth0;
  cxlab = u * cph0 * tzz - v * sph0 + w * cph0 * sth0;
  cylab = u * sph0 * tzz + v * cph0 + w * sph0 * sth0;
  czlab = w * tzz - u * sth0;
}

void decay(int& ihad, int istab) {
  Finpar& f = finpar;
  Metlsp& s = metlsp;
  constexpr int mx = Metlsp::mxmetl;
  if (ihad < 1 || ihad > mx) flabrt("DECAY", "STOP:DECAY-IHAD-OUT-OF-RANGE");
  const int iclass = std::abs(istab);
  for (int i = 1; i <= ihad; ++i) {
    const double p = std::sqrt(f.pxf(i) * f.pxf(i) + f.pyf(i) * f.pyf(i) + f.pzf(i) * f.pzf(i));
    s.pls(i) = p;
    if (p > kTiny) {
      s.cxs(i) = f.pxf(i) / p;
      s.cys(i) = f.pyf(i) / p;
      s.czs(i) = f.pzf(i) / p;
    } else {
      s.cxs(i) = 0;
      s.cys(i) = 0;
      s.czs(i) = 1;
    }
    s.els(i) = f.hef(i);
    s.ams(i) = f.amf(i);
    s.its(i) = f.nref(i);
    for (int k = 1; k <= 3; ++k) s.ichns(k, i) = f.ichnf(k, i);
  }
  int ist = ihad;    // last entry of the work list
  int renamings = 0; // successive renamings of the last entry
  int nout = 0;
  while (ist > 0) {
    const int kp = s.its(ist);
    if (stable_in_class(kp, iclass)) {
      if (++nout > Finpar::mxfinp) flabrt("DECAY", "STOP:DECAY-FINPAR-FULL");
      f.nref(nout) = kp;
      f.amf(nout) = s.ams(ist);
      chfnpr.anf(nout) = chpart.aname(kp);
      f.ichf(nout) = part.ich(kp);
      f.ibarf(nout) = part.ibar(kp);
      f.pxf(nout) = s.cxs(ist) * s.pls(ist);
      f.pyf(nout) = s.cys(ist) * s.pls(ist);
      f.pzf(nout) = s.czs(ist) * s.pls(ist);
      f.hef(nout) = s.els(ist);
      for (int k = 1; k <= 3; ++k) f.ichnf(k, nout) = s.ichns(k, ist);
      --ist;
      continue;
    }
    // Decay of the last entry.
    const double ecms = s.ams(ist);
    if (!(ecms > 0)) flabrt("DECAY", "STOP:DECAY-MASSLESS-PARENT");
    const double gamcm = s.els(ist) / ecms;
    const double etacm = s.pls(ist) / ecms;
    const int k1 = part.k1(kp);
    if (k1 < -6 || k1 > dimpar::idmxdc) flabrt("DECAY", "STOP:DECAY-NO-CHANNELS");
    int idch = 1, iopamp = 4;
    const bool n1440 = is_n1440(kp);
    double br1pio = 1, u0 = 0;
    int kpj[6];
    double amsj[6];
    int ndcy = 0;
    bool relabelled = false;
    for (int draw = 1;; ++draw) {
      if (draw > kMaxChannelDraws) flabrt("DECAY", "STOP:DECAY-NO-OPEN-CHANNEL");
      const double xi = flrndm();
      double rnddec = xi;
      if (n1440) {
        double nn;
        if (idch == 1) {
          br1pio = n1440_pion_share(kp, ecms);
          u0 = xi;
          nn = xi;
        } else if (idch % 8 == 0) {
          u0 = xi;
          nn = xi;
        } else {
          nn = u0 < br1pio ? xi * br1pio : br1pio + xi * (1 - br1pio);
        }
        const double w = decayc.wt(k1 + 1);
        rnddec = nn < br1pio ? nn / br1pio * w : w + (nn - br1pio) / (1 - br1pio) * (1 - w);
      }
      int kch = k1;
      while (kch < dimpar::idmxdc && !(rnddec < decayc.wt(kch))) ++kch;
      for (int j = 0; j < 3; ++j) {
        kpj[j] = decayc.nzk(kch, j + 1) % 1000;
        kpj[j + 3] = decayc.nzk(kch, j + 1) / 1000;
      }
      if (kpj[1] == 0) {
        s.its(ist) = kpj[0];
        relabelled = true;
        break;
      }
      ndcy = 0;
      bool lepton = false;
      for (int j = 0; j < 6; ++j) {
        if (kpj[j] == 0) continue;
        kpj[ndcy++] = kpj[j];
        if (charged_lepton(kpj[j])) lepton = true;
      }
      if (istab < 0 && lepton) continue;
      double amsum = 0;
      for (int j = 0; j < ndcy; ++j) {
        amsj[j] = ampart(kpj[j], iopamp);
        amsum += amsj[j];
      }
      if (amsum < ecms) break;
      ++idch;
      iopamp = idch <= 5 ? 4 : idch <= 15 ? 5 : 6;
    }
    if (relabelled) {
      // A channel that only renames the particle: the new name is decayed next. A table whose
      // renamings lead back to themselves would never end.
      if (++renamings > kMaxRenamings) flabrt("DECAY", "STOP:DECAY-RENAMING-LOOP");
      continue;
    }
    renamings = 0;

    double ecmj[6], pxcmj[6], pycmj[6], pzcmj[6];
    explod(ndcy, amsj, ecms, ecmj, pxcmj, pycmj, pzcmj);
    if (ist + ndcy - 1 > mx) flabrt("DECAY", "STOP:DECAY-WORK-LIST-FULL");
    const double tx = s.cxs(ist), ty = s.cys(ist), tz = s.czs(ist);
    if (s.ichns(2, ist) <= 3) s.ichns(2, ist) += 1000 * kp;
    s.ichns(2, ist) += 10;
    for (int j = 0; j < ndcy; ++j) {
      const double pcmj =
          std::sqrt(pxcmj[j] * pxcmj[j] + pycmj[j] * pycmj[j] + pzcmj[j] * pzcmj[j]);
      const double codj = pcmj > 0 ? pzcmj[j] / pcmj : 1.0;
      const double t = std::sqrt(pxcmj[j] * pxcmj[j] + pycmj[j] * pycmj[j]);
      double cofj, sifj;
      if (t > kTiny * pcmj && t > 0) {
        cofj = pxcmj[j] / t;
        sifj = pycmj[j] / t;
      } else {
        sfecfe(sifj, cofj);
      }
      const int sl = ist + j;
      s.ams(sl) = amsj[j];
      s.its(sl) = kpj[j];
      trafo(gamcm, etacm, tx, ty, tz, codj, cofj, sifj, pcmj, ecmj[j], s.pls(sl), s.cxs(sl),
            s.cys(sl), s.czs(sl), s.els(sl));
      if (amsj[j] < 1e-30) s.pls(sl) = s.els(sl);
      if (j > 0)
        for (int k = 1; k <= 3; ++k) s.ichns(k, sl) = s.ichns(k, sl - 1);
    }
    ist += ndcy - 1;
  }
  ihad = nout;
}

void chddcy(int ij, double pla, double ekin, double txx, double tyy, double tzz, double /*txxpol*/,
            double /*tyypol*/, double /*tzzpol*/, double we) {
  Genstk& g = genstk;
  Dcdrbs& d = dcdrbs;
  int kproj;
  double umo;
  bool ldchlp;
  if (ij < -6) {
    kproj = -ij;
    if (kproj > dimpar::idmaxp) flabrt("CHDDCY", "STOP:CHDDCY-HADRON-CODE-OUT-OF-RANGE");
    ldchlp = false;
    umo = ekin >= kTiny ? (pla - ekin) * 0.5 * (pla + ekin) / ekin : part.am(kproj);
  } else {
    if (ij > 64) flabrt("CHDDCY", "STOP:CHDDCY-PARTICLE-CODE-OUT-OF-RANGE");
    kproj = part.iptokp(ij);
    umo = part.am(kproj);
    ldchlp = d.ldcdrb(ij);
  }
  const DecayBoost b(umo, ekin, txx, tyy, tzz);
  d.ldcdbc = false;
  Finpar& f = finpar;
  f.pxf(1) = f.pyf(1) = f.pzf(1) = 0;
  f.hef(1) = f.amf(1) = umo;
  f.nref(1) = kproj;
  f.ichf(1) = part.ich(kproj);
  f.ibarf(1) = part.ibar(kproj);
  chfnpr.anf(1) = chpart.aname(kproj);
  f.noqrk(1) = 0;
  for (int k = 1; k <= 3; ++k) f.ichnf(k, 1) = 0;
  int npprod = 1;
  decay(npprod, 4);

  decay_genstk_room("Chddcy", npprod);
  const int npstrt = g.np;
  int intrno = 0;
  for (int i = 1; i <= npprod; ++i) {
    const int k = npstrt + i;
    g.kpart(k) = part.kptoip(f.nref(i));
    g.cxr(k) = f.pxf(i);
    g.cyr(k) = f.pyf(i);
    g.czr(k) = f.pzf(i);
    g.tki(k) = f.hef(i);
    if (intrno == 0 && neutrino_code(g.kpart(k))) intrno = i;
  }
  g.np = npstrt + npprod;

  if (npprod >= 2 && npprod <= 3 && intrno > 0 && ldchlp) {
    const int a = npstrt + 2, c = npstrt + intrno;
    std::swap(g.kpart(a), g.kpart(c));
    std::swap(g.tki(a), g.tki(c));
    std::swap(g.cxr(a), g.cxr(c));
    std::swap(g.cyr(a), g.cyr(c));
    std::swap(g.czr(a), g.czr(c));
    const int kp3 = npprod == 3 ? g.kpart(npstrt + 3) : 0;
    if (!(npprod == 3 && kp3 > 0 && !d.l3bddb))
      stdcdb(ij, g.kpart(npstrt + 1), g.kpart(npstrt + 2), kp3, b.etax, b.etay, b.etaz, b.gamcms,
             b.ldcrst);
  }
  double wcrrtn = 1;
  if (d.ldcdbc) {
    double cx, cy, cz;
    dodcdb(cx, cy, cz, wcrrtn);
    const int a = npstrt + d.kpdcdr;
    g.plr(a) = std::sqrt(g.cxr(a) * g.cxr(a) + g.cyr(a) * g.cyr(a) + g.czr(a) * g.czr(a));
    const DecayTurn turn(g.cxr(a), g.cyr(a), g.czr(a), cx, cy, cz);
    for (int k = npstrt + 1; k <= g.np; ++k) turn.apply(g.cxr(k), g.cyr(k), g.czr(k));
  }
  products_to_lab(npstrt, b, we * wcrrtn);
}

} // namespace voran

namespace voran {

void tahdcy(int ij, double /*pla*/, double ekin, double txx, double tyy, double tzz, double& txxpol,
            double& tyypol, double& tzzpol, double we) {
  Genstk& g = genstk;
  Dcdrbs& d = dcdrbs;
  const int kproj = part.iptokp(ij);
  const double amtau = part.am(kproj);
  const DecayBoost b(amtau, ekin, txx, tyy, tzz);
  Finpar& f = finpar;
  f.pxf(1) = f.pyf(1) = f.pzf(1) = 0;
  f.hef(1) = f.amf(1) = amtau;
  f.ichf(1) = part.ich(kproj);
  f.ibarf(1) = part.ibar(kproj);
  f.nref(1) = kproj;
  f.noqrk(1) = 0;
  for (int k = 1; k <= 3; ++k) f.ichnf(k, 1) = 0;
  chfnpr.anf(1) = chpart.aname(kproj);
  d.ldcdbc = false;
  bool ldcdbo = false;
  int npprod = 1;
  decay(npprod, -3);

  double wcrrtn = 1;
  int intrno = 0;
  decay_genstk_room("Tahdcy", npprod);
  const int npstrt = g.np;
  for (int i = 1; i <= npprod; ++i) {
    const int k = npstrt + i;
    g.kpart(k) = part.kptoip(f.nref(i));
    g.cxr(k) = f.pxf(i);
    g.cyr(k) = f.pyf(i);
    g.czr(k) = f.pzf(i);
    g.tki(k) = f.hef(i);
    if (intrno == 0 && neutrino_code(g.kpart(k))) intrno = i;
  }
  g.np = npstrt + npprod;

  int kp1 = 0, kp2 = 0, kp3 = 0;
  if (npprod >= 2 && npprod <= 3 && intrno > 0 && d.ldcdrb(ij)) {
    const int npa = npstrt + 2, npb = npstrt + intrno;
    std::swap(g.kpart(npa), g.kpart(npb));
    std::swap(g.tki(npa), g.tki(npb));
    std::swap(g.cxr(npa), g.cxr(npb));
    std::swap(g.cyr(npa), g.cyr(npb));
    std::swap(g.czr(npa), g.czr(npb));
    kp1 = g.kpart(npstrt + 1);
    kp2 = g.kpart(npstrt + 2);
    if (npprod == 3) {
      kp3 = g.kpart(npstrt + 3);
      ldcdbo = d.l3bddb;
    } else {
      kp3 = 0;
      ldcdbo = true;
    }
  }
  // Turns every product so that the steered one follows the sampled direction.
  const auto steer = [&]() {
    double cx, cy, cz;
    dodcdb(cx, cy, cz, wcrrtn);
    const int npa = npstrt + d.kpdcdr;
    const DecayTurn turn(g.cxr(npa), g.cyr(npa), g.czr(npa), cx, cy, cz);
    for (int k = npstrt + 1; k <= g.np; ++k) turn.apply(g.cxr(k), g.cyr(k), g.czr(k));
  };
  if (std::fabs(txxpol) > 1) {
    if (ldcdbo) stdcdb(ij, kp1, kp2, kp3, b.etax, b.etay, b.etaz, b.gamcms, b.ldcrst);
    if (d.ldcdbc) steer();
  } else {
    decay_spin_renorm("Tahdcy", txxpol, tyypol, tzzpol);
    const double s2 = txxpol * txxpol + tyypol * tyypol;
    const bool lsmpa2 = !(s2 > kSinSqZero);
    double sinth2 = 0, costh2 = 1, sinph2 = 0, cosph2 = 1;
    if (!lsmpa2) {
      sinth2 = std::sqrt(s2);
      costh2 = tzzpol;
      sinph2 = tyypol / sinth2;
      cosph2 = txxpol / sinth2;
    }
    if (ldcdbo) stdcdb(ij, kp1, kp2, kp3, b.etax, b.etay, b.etaz, b.gamcms, b.ldcrst);
    if (d.ldcdbc) {
      // The biasing axis into the spin frame.
      decay_bias_axis_to_spin_frame(lsmpa2, tzzpol, sinth2, costh2, sinph2, cosph2);
      steer();
    }
    for (int k = npstrt + 1; k <= g.np; ++k) {
      const double u = g.cxr(k), v = g.cyr(k), w = g.czr(k);
      if (!lsmpa2) {
        g.cxr(k) = u * cosph2 * costh2 - v * sinph2 + w * cosph2 * sinth2;
        g.cyr(k) = u * sinph2 * costh2 + v * cosph2 + w * sinph2 * sinth2;
        g.czr(k) = w * costh2 - u * sinth2;
      } else {
        g.czr(k) = w * tzzpol;
      }
    }
  }
  products_to_lab(npstrt, b, we * wcrrtn);
}

} // namespace voran
