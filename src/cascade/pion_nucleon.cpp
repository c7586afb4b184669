// Quasi-elastic pion-nucleon collisions inside the nucleus: elastic scattering and charge
// exchange on one struck nucleon, directly or through a Delta(1232) that lives for a sampled
// flight (straight, or refracted through the potential shells), with the products placed in
// their local potentials, re-balanced against the well and Pauli-tested.
#include <algorithm>
#include <array>
#include <cmath>

#include "cascade/cascade_services.hpp"
#include "cascade/collision_helpers.hpp"
#include "cascade/delta_flight.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/resonance_widths.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "nuclear/pion_potential.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nucpot.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double hbarc = 0.197327053;
constexpr double tiny = 5e-16;

// Carried from one call to the next: the floor of the density scaling of the decay length.
double rhonow_saved = 0;

struct V3 {
  double x = 0, y = 0, z = 0;
};
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(V3 a) { return std::sqrt(dot(a, a)); }

double gm(long i) { return blnkcm.dget(i); }

} // namespace

void pionuc(int& ikpmx, int& krflin, double /*wee*/, double& erecmn, bool& lbimpc, int& icycl,
            int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  Nucflg& f = nucflg;
  Nucge2& e2 = nucge2;
  Nucge3& e3 = nucge3;
  Nucgeo& g = nucgeo;
  Nucpot& vp = nucpot;
  Resnuc& r = resnuc;
  Parnuc& pn = parnuc;
  Cmpisg& cm = cmpisg;
  const Incpot& ip = incpot;
  const Ncsfta& t = ncsfta;
  const Part& pt = part;
  const int k = currpt.iptcur;
  auto am = [&](int c) { return pt.am(c); };
  auto radius = [&](int s) { return gm(t.isfrat(k) + s); };
  auto coul = [&](int s) { return gm(t.isfcot(k) + s); };
  auto mass_ratio = [&](int n, int s) { return gm((n - 1) * t.mvsfbn(k) + t.isfvet(k) + s); };
  const double redge = radius(t.mvsfbn(k));

  // 1. Entry.
  ltrnxt = false;
  const int isfsav = e3.isfcol;
  const int npncld = pn.npnuc;
  EntryCopy saved;
  saved.keep(npncld);
  auto blocked = [&]() {
    ltrnxt = true;
    pn.npnuc = npncld;
    saved.restore();
  };
  r.ptres = std::sqrt(r.ptres2);
  double umo2 = (r.eres - r.ptres) * (r.eres + r.ptres);

  // 2. Mode and channel.
  const int kpi = e3.kprin;
  const int knu = g.knucij(1, k);
  const int jsp = cm.kptojs(kpi), jst = cm.kptojs(knu);
  int ireact;
  if (!f.lelstc && !f.lchexc) rt::stop(" STOP:PIONUC-NOT-LELSTC-LCHEXC", rt::kExitError);
  if (!f.lelstc) {
    f.lchexc = false;
    ireact = cm.ipirea(2, jst, jsp);
    if (ireact < 1) rt::stop("IREACT_CHX", rt::kExitError);
  } else {
    f.lelstc = false;
    ireact = cm.ipirea(1, jst, jsp);
  }
  const int kpopio = cm.kpiore(1, ireact), kponuc = cm.kpiore(2, ireact);
  const int itfrmi = knu / 8 + 1, inchlp = itfrmi, iofrmi = kponuc / 8 + 1;

  // 3. Potentials of the incoming pair at the collision shell.
  const int s0 = e3.isfcol;
  double vcoloc = coul(s0);
  double vcprji = -pt.ich(kpi) * vcoloc;
  double vctrgi = knu == 1 ? -vcoloc : 0.0;
  double ekfloc = g.ekfimj(1, k);
  const double efabtr = vp.efabun(1, k);
  double rtmloc = mass_ratio(itfrmi, g.isftaj(1, k));
  double vtrwll = g.ekfexj(1, k) - vponuc(inchlp, efabtr, ekfloc, vcoloc, rtmloc);
  const double erescl = r.eres;
  double vprpio = g.bnenrg(3, k) - vp.vptbpr(std::clamp(s0, 0, 50)) - e3.bndpot;
  double bnddec = 0;
  if (kpopio != kpi || kponuc != knu) {
    const double mo = am(kpopio) + am(kponuc);
    if (umo2 <= mo * mo) return blocked();
    bnddec = g.bnenrg(iofrmi, k) - g.bnenrg(itfrmi, k);
  }

  // 4. Combined potentials.
  double vtrncl = vtrwll - vctrgi;
  double vprncl = e2.vprwll - vcprji;
  double couinc, potinc;
  if (ip.lsacou) {
    couinc = vctrgi + vcprji;
    potinc = vprncl + vtrncl;
  } else {
    couinc = 0;
    potinc = vtrwll + e2.vprwll;
  }
  e2.potinc = potinc;
  remember_entry_point(lbimpc);
  double umo = std::sqrt(std::max(0.0, umo2));
  const double delpla = r.ptres;
  const double elbpio = am(kpi) + e2.ekewll;
  const double elbnuc = g.ekferj(1, k) + am(knu);
  if (umo <= am(kpopio) + am(kponuc)) return blocked();
  erecmn = 0;

  // 5. Pauli threshold of the outgoing nucleon.
  const auto nk = [](int c) { return c == 8 ? 2 : 1; };
  double defrnu;
  if (f.lpnncl(k)) {
    defrnu = 0;
    g.defpro = 0;
  } else if (nucgii.nuscin(k) > 0) {
    defrnu = g.defnuc(nk(knu), k);
  } else if (kpopio == kpi) {
    const double a = vp.efabun(1, k) + 0.5 * e3.eexany;
    const double d = g.defnuc(nk(knu), k);
    defrnu = std::isnan(d) ? a : std::max(a, d);
  } else {
    const double q = -bnddec > 0 ? -bnddec : 0.0;
    defrnu = q + g.defnuc(nk(kponuc), k);
  }

  // 6. Pair frame.
  V3 eta{r.pxres / umo, r.pyres / umo, r.pzres / umo};
  double etaeta = delpla / umo;
  double gamcm = r.eres / umo;
  const V3 pin{e2.pxproj, e2.pyproj, e2.pzproj};
  double ecmspr = elbpio * gamcm - dot(eta, pin);
  double phelp = elbpio - dot(eta, pin) / (1 + gamcm);
  const V3 pcv{pin.x - eta.x * phelp, pin.y - eta.y * phelp, pin.z - eta.z * phelp};
  double pcms = norm(pcv);
  const V3 pfm{g.pxferj(1, k), g.pyferj(1, k), g.pzferj(1, k)};
  double ecmsnu = elbnuc * gamcm - dot(eta, pfm);

  // 7. Collision point and its shell.
  const V3 xc{0.5 * (g.ximpcj(1, k) + e2.ximptr), 0.5 * (g.yimpcj(1, k) + e2.yimptr),
              0.5 * (g.zimpcj(1, k) + e2.zimptr)};
  const double rimprd = norm(xc);
  int isfprd = std::min(e3.isfcol, g.isftaj(1, k));
  if (!f.lpnncl(k)) {
    int s = isfprd;
    if (s < 1) flabrt("PIONUC", "PIONUC_1500");
    if (rimprd < radius(s - 1)) {
      while (rimprd < radius(s - 1)) {
        --s;
        if (s < 1) flabrt("PIONUC", "PIONUC_1500");
      }
    } else {
      while (rimprd >= radius(s)) {
        ++s;
        if (s > t.mcsfbn(k)) flabrt("PIONUC", "PIONUC_1500");
      }
    }
    isfprd = s;
  }

  // 8. Lab momentum for the tables and the resonance probability.
  const double mpi = am(kpi), mn = am(knu);
  double plasam = 0, ekesam = 0, algpla = 0, prores = 0, delmas = 0, edelta = 0, vdlwll = 0;
  auto delta_well = [&](int s) {
    const double ekfhlp = fekfnc(s, itfrmi);
    return 0.035 * (ekfhlp + g.bnenrg(itfrmi, k)) / (g.bnenrg(itfrmi, k) + g.ekfcen(itfrmi, k)) -
           pt.ich(kpi) * coul(e3.isfcol) + g.ekfexj(1, k);
  };
  auto log_of = [&](double p) { return p >= cm.pmmpis ? std::log(p) : 0.0; };
  if (f.lpnncl(k)) {
    plasam = e2.pprwll;
    ekesam = e2.ekewll;
    algpla = log_of(plasam);
    prores = 0;
    delmas = umo;
    cm.prrsdl = 0;
    cm.ldlres = false;
  } else if (ip.lsrmss) {
    const double resnor = cm.sgrtrs(ireact);
    vdlwll = delta_well(isfprd);
    edelta = r.eres - vtrwll - vprpio + vdlwll;
    double delmsq = edelta * edelta - delpla * delpla;
    const double epidel = (delmsq - mpi * mpi - mn * mn) / (2 * mn);
    const double ekpdl = epidel - mpi;
    const double plapdl = std::sqrt(std::max(0.0, epidel * epidel - mpi * mpi));
    const double algpdl = log_of(plapdl);
    const double sig = piresg(ireact, plapdl, algpdl);
    prores = sig > 0 ? resnor * fpires(kpi, plapdl, ekpdl) / sig : 0.0;
    const double u = flrndm();
    if (u < prores) {
      plasam = plapdl;
      algpla = algpdl;
      cm.ldlres = true;
      delmas = std::sqrt(std::max(0.0, delmsq));
    } else {
      delmsq = r.eres * r.eres - delpla * delpla;
      delmas = std::sqrt(std::max(0.0, delmsq));
      plasam = umo * pcms / mn;
      algpla = log_of(plasam);
      cm.ldlres = false;
    }
    cm.prrsdl = u;
  } else {
    const double delmsq = r.eres * r.eres - delpla * delpla;
    vdlwll = delta_well(isfprd);
    edelta = r.eres - vtrwll - e2.vprwll + vdlwll;
    delmas = std::sqrt(std::max(0.0, delmsq));
    plasam = pcms * delmas / mn;
    algpla = log_of(plasam);
    if (plasam <= 1.2) {
      ekesam = (umo2 - mpi * mpi - mn * mn) / (2 * mn) - mpi;
      const double pisgma = piresg(ireact, plasam, algpla);
      const double brinou = cm.brrein(ireact) * cm.brreou(ireact);
      prores = pisgma > 0 ? fpirbw(kpi, knu, plasam, ekesam, brinou) / pisgma : 0.0;
    } else {
      prores = 0;
    }
    cm.prrsdl = flrndm();
  }
  // 9.
  if (delmas <= am(kpopio) + am(kponuc)) return blocked();

  // 10. Scattering angle in the pair frame.
  double omcsth = 0;
  const double costhe = pinccs(-ireact, knu, plasam, algpla, omcsth);
  double qsqmin, cosfmx;
  if (e3.eexany > tiny) {
    double costan = 1 - e3.eexany / (etaeta * pcms);
    if (costan <= -1) {
      costan = 1 - e3.eexany / (2 * etaeta * pcms);
      if (costan <= -1) return blocked();
    }
    qsqmin = 2 * pcms * pcms * (1 - costan);
    cosfmx = hbarc / qsqmin;
  } else {
    qsqmin = 0;
    cosfmx = 1e30;
  }
  const double qsq = 2 * pcms * pcms * (1 - costhe);
  double cosfac = qsq > 0 ? std::min(hbarc / qsq, cosfmx) : cosfmx;
  if (std::isnan(cosfac)) cosfac = cosfmx;
  double qsqcur = std::isnan(qsq) ? qsqmin : std::max(qsq, qsqmin);
  std::array<double, 5> taucms{0, 0, cosfac, 1e30, pcms > 0 ? 0.04933176325 / (pcms * pcms) : 1e30};
  const double sinthe = std::sqrt(std::max(0.0, (1 + costhe) * (1 - costhe)));
  double r1 = 0, r2 = 0;
  for (int n = 0;; ++n) {
    if (n >= 100000) flabrt("PIONUC", "AZIMUTH NOT FOUND");
    r1 = 2 * flrndm() - 1;
    r2 = 2 * flrndm() - 1;
    if (r1 * r1 + r2 * r2 <= 1 && r1 * r1 + r2 * r2 > 0) break;
  }
  const double rr = r1 * r1 + r2 * r2;
  const double cosphi = (r1 * r1 - r2 * r2) / rr, sinphi = 2 * r1 * r2 / rr;
  V3 dcms;
  {
    const double cz = pcms > 0 ? pcv.z / pcms : 1.0;
    const double cx0 = pcms > 0 ? pcv.x / pcms : 0.0, cy0 = pcms > 0 ? pcv.y / pcms : 0.0;
    // The axis's transverse length from its own components: 1 - cz^2 of an axis along z up to
    // rounding is not zero while cx and cy are, and the rotation would lose the angle.
    const double s0sq = cx0 * cx0 + cy0 * cy0;
    if (s0sq < 2.5e-31) {
      dcms = {cosphi * sinthe, sinphi * sinthe, cz * costhe};
    } else {
      const double ss = std::sqrt(s0sq), cx = pcv.x / pcms, cy = pcv.y / pcms;
      const double u = cosphi * sinthe, v = sinphi * sinthe;
      dcms = {cx / ss * u * cz - cy / ss * v + cx * costhe,
              cy / ss * u * cz + cx / ss * v + cy * costhe, cz * costhe - u * ss};
    }
  }
  struct PairCopy {
    double eres, pxres, pyres, pzres, ptres, vprwll, vtrwll, vcprji, vctrgi, vprncl, vtrncl, potinc,
        couinc;
  };
  const PairCopy pc{r.eres, r.pxres, r.pyres, r.pzres, r.ptres, e2.vprwll, vtrwll,
                    vcprji, vctrgi,  vprncl,  vtrncl,  potinc,  couinc};

  // 11. Flight of the Delta and placement of the products.
  double declen = 0, hardec = 0, pfrmea = 0, deltau = 0, crrave = 0;
  V3 xd, xpio, xnuc;
  double rinter = 0, roupio = 0, rounuc = 0;
  int isfcll = 0, isftrg = 0;
  double potnuc = 0, potout = 0, ekfout = 0, vcolcl = 0, vcprjo = 0, vctrgo = 0;
  for (int i2100 = 1;; ++i2100) {
    if (i2100 % 10 == 0) cm.prrsdl = flrndm();
    if (i2100 > 30) return blocked();
    r.eres = pc.eres;
    r.pxres = pc.pxres;
    r.pyres = pc.pyres;
    r.pzres = pc.pzres;
    r.ptres = pc.ptres;
    e2.vprwll = pc.vprwll;
    vtrwll = pc.vtrwll;
    vcprji = pc.vcprji;
    vctrgi = pc.vctrgi;
    vprncl = pc.vprncl;
    vtrncl = pc.vtrncl;
    potinc = pc.potinc;
    couinc = pc.couinc;
    eta = {r.pxres / umo, r.pyres / umo, r.pzres / umo};
    etaeta = r.ptres / umo;
    gamcm = r.eres / umo;
    // b. c.
    ekesam = (umo2 - mpi * mpi - mn * mn) / (2 * mn) - mpi;
    plasam = std::sqrt(std::max(0.0, (2 * mpi + ekesam) * ekesam));
    double vrs = 0;
    if (ip.lsrmss) {
      deltau = cm.ldlres ? hbarc / fgampi(kpi, plasam, ekesam, vrs) : 0.0;
    } else if (cm.prrsdl >= prores) {
      cm.ldlres = false;
      deltau = 0;
    } else {
      cm.ldlres = true;
      deltau = hbarc / fgampi(kpi, plasam, ekesam, vrs);
    }
    // d. Decay point and the mean Fermi momentum along the flight.
    int l = isfprd;
    if (f.lpnncl(k)) {
      deltau = -std::log(1 - flrndm()) * deltau;
      declen = delpla * deltau / delmas;
      xd = xc;
      rinter = rimprd;
      pfrmea = 0;
    } else if (deltau > 0) {
      deltau = -std::log(1 - flrndm()) * deltau;
      declen = deltau * delpla / delmas;
      const double decuse = declen;
      const double c = r.ptres > 0 ? decuse / r.ptres : 0.0;
      xd = {xc.x + c * r.pxres, xc.y + c * r.pyres, xc.z + c * r.pzres};
      rinter = norm(xd);
      if (rinter >= redge) continue;
      if (ip.iflgnc < 1) {
        hardec = decuse;
      } else {
        const double rhomin = 0.005 * rhonow_saved;
        const double rhocmp = vp.rhoeff(1, 1) + vp.rhoeff(1, 2);
        const int sh = std::clamp(g.isftaj(1, 2), 1, 100);
        rhonow_saved = std::max(rhomin, vp.rhoeff(sh, 1) + vp.rhoeff(sh, 2));
        hardec = decuse * std::cbrt(rhocmp / rhonow_saved);
      }
      if (!ip.linvpi || !cm.ldlres || ip.lsrmss) {
        double sum = 0;
        int s = isfprd;
        if (rinter > rimprd) {
          for (;;) {
            sum += fpfrnc(s, itfrmi);
            if (radius(s) > rinter) break;
            if (++s > t.mcsfbn(k)) flabrt("PIONUC", "PIONUC_2600");
          }
        } else {
          for (;;) {
            sum += fpfrnc(s, itfrmi);
            if (rinter > radius(s - 1)) break;
            if (--s < 1) flabrt("PIONUC", "PIONUC_2600");
          }
        }
        l = s;
        pfrmea = sum / (std::abs(l - isfprd) + 1);
      } else {
        DeltaFlight fl;
        fl.ximprd = xc.x;
        fl.yimprd = xc.y;
        fl.zimprd = xc.z;
        fl.rimprd = rimprd;
        fl.isfprd = isfprd;
        fl.declen = declen;
        fl.delpla = delpla;
        fl.pxres = r.pxres;
        fl.pyres = r.pyres;
        fl.pzres = r.pzres;
        fl.ptres = r.ptres;
        fl.edelta = edelta;
        fl.vdlwll = vdlwll;
        fl.itfrmi = itfrmi;
        fl.kprin = kpi;
        if (!delta_flight(fl)) continue;
        r.pxres = fl.pxres;
        r.pyres = fl.pyres;
        r.pzres = fl.pzres;
        r.ptres = fl.ptres;
        eta = {r.pxres / umo, r.pyres / umo, r.pzres / umo};
        xd = {fl.xinter, fl.yinter, fl.zinter};
        rinter = fl.rinter;
        l = fl.isfcll;
        // Also for a flight ending inside its start shell: the path integral over the length.
        pfrmea = declen > 0 ? std::max(0.0, fl.pfrmea / declen) : 0.0;
      }
    } else {
      xd = xc;
      declen = 0;
      rinter = rimprd;
      if (rimprd >= redge) flabrt("PIONUC", " STOP:RINTER");
      pfrmea = fpfrnc(isfprd, itfrmi);
    }
    crrave = pfrmea * declen / hbarc;

    // e. Start points of the products.
    auto place = [&](V3 x, double& rr0, const char* reason) {
      const double rx = norm(x);
      if (rx >= redge) {
        const double c = 0.999999999999999 * redge / rx;
        x = {x.x * c, x.y * c, x.z * c};
        rr0 = norm(x);
        return std::make_pair(x, t.mvsfbn(k));
      }
      int s = t.mvsfbn(k);
      while (!(radius(s - 1) <= rx)) {
        if (--s < 1) flabrt("PIONUC", reason);
      }
      rr0 = rx;
      return std::make_pair(x, s);
    };
    if (ip.lrhfl2(k) || ip.lrhfl1(k)) {
      const auto a =
          place({xd.x + e2.ximptr - xc.x, xd.y + e2.yimptr - xc.y, xd.z + e2.zimptr - xc.z}, roupio,
                "2700");
      xpio = a.first;
      isfcll = a.second;
      const auto b = place({xd.x + g.ximpcj(1, k) - xc.x, xd.y + g.yimpcj(1, k) - xc.y,
                            xd.z + g.zimpcj(1, k) - xc.z},
                           rounuc, "2800");
      xnuc = b.first;
      isftrg = b.second;
    } else {
      xpio = xnuc = xd;
      isfcll = isftrg = l;
      roupio = rounuc = std::abs(rinter);
    }
    // f. Potentials at the new points.
    vprpio = g.bnenrg(3, k) - vp.vptbpr(std::clamp(isfcll, 0, 50)) - e3.bndpot;
    ekfloc = fekfnc(isftrg, itfrmi);
    vcoloc = coul(isftrg);
    rtmloc = mass_ratio(inchlp, isftrg);
    potnuc = g.ekfexj(1, k) - vponuc(inchlp, efabtr, ekfloc, vcoloc, rtmloc);
    potout = potnuc + vprpio;
    ekfout = fekfnc(isftrg, iofrmi);
    // g. Energy re-balancing against the well.
    double eresnw = mpi + e2.ekewll + g.ekferj(1, k) + mn + potout - potinc - couinc;
    if (std::abs(r.eres - eresnw) < 1e-10 * r.eres) eresnw = r.eres;
    if (ip.linvpi && eresnw < delmas && i2100 < 20) continue;
    vcolcl = coul(isfcll);
    vcprjo = -pt.ich(kpopio) * vcolcl;
    vctrgo = -pt.ich(kponuc) * coul(isftrg);
    if (ip.linvpi) {
      r.eres = eresnw;
      vtrwll = potnuc;
      e2.vprwll = vprpio;
      vcprji = -pt.ich(kpi) * vcolcl;
      vprncl = vprpio - vcprji;
      vctrgi = -pt.ich(knu) * coul(isftrg);
      vtrncl = potnuc - vctrgi;
      if (ip.lsacou) {
        couinc = vcprji + vctrgi;
        potinc = vprncl + vtrncl;
      } else {
        couinc = 0;
        potinc = potout;
      }
    }
    const double mpo = am(kpopio), mno = am(kponuc);
    auto outgoing = [&]() {
      ekesam = (umo2 - mpo * mpo - mno * mno) / (2 * mno) - mpo;
      plasam = std::sqrt(std::max(0.0, (2 * mpo + ekesam) * ekesam));
      pcms = mno * plasam / umo;
      ecmspr = std::sqrt(pcms * pcms + mpo * mpo);
      ecmsnu = umo - ecmspr;
    };
    if (r.eres != erescl) {
      double edelnw;
      if (ip.lsrmss && cm.ldlres) {
        const double v =
            std::max(0.0, 0.035 * vtrwll / (g.ekfcen(itfrmi, k) + g.bnenrg(itfrmi, k)));
        edelnw = edelta - vdlwll + v;
        vdlwll = v;
      } else {
        edelnw = r.eres;
      }
      if (edelnw < delmas) continue;
      const double delpnw = std::sqrt((edelnw - delmas) * (edelnw + delmas));
      const double c = delpla > 0 ? delpnw / delpla : 1.0;
      r.pxres *= c;
      r.pyres *= c;
      r.pzres *= c;
      r.ptres *= c;
      outgoing();
      gamcm = r.eres / umo;
      eta = {r.pxres / umo, r.pyres / umo, r.pzres / umo};
      etaeta = r.ptres / umo;
    } else if (kpopio != kpi) {
      outgoing();
    }
    break;
  }

  // 12. The two products.
  const double mpo = am(kpopio), mno = am(kponuc);
  const V3 ps{pcms * dcms.x, pcms * dcms.y, pcms * dcms.z};
  const int i1 = append_cascade_entry("PIONUC");
  pn.kpnucl(i1) = kpopio;
  pn.krsnce(i1) = 0;
  pn.kionpr(i1) = 0;
  pn.krfnuc(i1) = krflin + 1;
  double etapcm = dot(eta, ps);
  phelp = etapcm / (1 + gamcm) + ecmspr;
  pn.ennuc(i1) = ecmspr * gamcm + etapcm;
  pn.pxnucl(i1) = eta.x * phelp + ps.x;
  pn.pynucl(i1) = eta.y * phelp + ps.y;
  pn.pznucl(i1) = eta.z * phelp + ps.z;
  pn.pnucl(i1) = std::sqrt(pn.pxnucl(i1) * pn.pxnucl(i1) + pn.pynucl(i1) * pn.pynucl(i1) +
                           pn.pznucl(i1) * pn.pznucl(i1));
  double rhploc = 0, rhnloc = 0, rlploc = 0, rlsloc = 0;
  if (isfcll <= t.mvsfbn(k)) {
    rhploc = gm(t.isfrpp(k) + isfcll);
    rhnloc = gm(t.isfrnp(k) + isfcll);
    rlploc = gm(t.isflpt(k) + isfcll);
    rlsloc = gm(t.isflpt(k) + t.mvsfbn(k) + isfcll);
  }
  const double ennuc2 = ecmsnu * gamcm - etapcm;
  double ekefrp, ekabfe;
  if (ip.lpiedp) {
    const double ekepio = pn.ennuc(i1) - mpo, ekencl = ennuc2 - mno;
    const double h = (potinc + bnddec) / (ekepio + ekencl);
    ekefrp = ekepio * (1 - h);
    ekabfe = ekencl * (1 - h) + g.bnenrg(iofrmi, k);
    if (ip.lsacou) {
      ekefrp -= vcprjo;
      ekabfe -= vctrgo;
    }
  } else if (ip.lsacou) {
    ekefrp = pn.ennuc(i1) - mpo - vprncl - vcprjo;
    ekabfe = ennuc2 - mno - vtrncl - vctrgo + g.bnenrg(iofrmi, k) - bnddec;
  } else {
    ekefrp = pn.ennuc(i1) - mpo - e2.vprwll;
    ekabfe = ennuc2 - mno - vtrwll + g.bnenrg(iofrmi, k) - bnddec;
  }
  const double vprnew = -vpopio(cm.kptojs(kpopio), ekefrp, rhploc, rhnloc, vcolcl, rlploc, rlsloc);
  pn.ennuc(i1) = ekefrp + vprnew + mpo;
  if (mpo > pn.ennuc(i1)) return blocked();
  potout = ip.lsacou ? vprnew - vcprjo : vprnew;
  vprpio = vprnew;
  const double ekenew = pn.ennuc(i1) - mpo;
  const double phelpp =
      pn.pnucl(i1) > 0 ? std::sqrt(ekenew * (ekenew + 2 * mpo)) / pn.pnucl(i1) : 0.0;
  pn.isfnuc(i1) = isfcll;
  pn.rhnucl(i1, 1) = e3.rhonct(1);
  pn.rhnucl(i1, 2) = e3.rhonct(2);
  pn.ekfnuc(i1) = vprnew - g.bnenrg(3, k);
  pn.bstnuc(i1) = g.bnenrg(3, k);
  pn.xstnuc(i1) = xpio.x;
  pn.ystnuc(i1) = xpio.y;
  pn.zstnuc(i1) = xpio.z;
  pn.rstnuc(i1) = roupio;
  taucms[0] = mpo * cosfac;
  const int i2 = append_cascade_entry("PIONUC");

  pn.kpnucl(i2) = kponuc;
  pn.krsnce(i2) = 0;
  pn.kionpr(i2) = 0;
  pn.krfnuc(i2) = krflin + 1;
  phelp = -etapcm / (1 + gamcm) + ecmsnu;
  potout -= bnddec;
  const double vtrnew = -vponuc(iofrmi, ekabfe, ekfout, coul(isftrg), mass_ratio(iofrmi, isftrg));
  potout += vtrnew;
  if (ip.lsacou) potout -= vctrgo;
  pn.ennuc(i2) = ekabfe + vtrnew - g.bnenrg(iofrmi, k) + mno;
  if (mno >= pn.ennuc(i2)) return blocked();
  pn.bstnuc(i2) = g.bnenrg(iofrmi, k);
  taucms[1] = mno * cosfac;
  if (ekabfe <= defrnu) return blocked();
  pn.pxnucl(i2) = eta.x * phelp - ps.x;
  pn.pynucl(i2) = eta.y * phelp - ps.y;
  pn.pznucl(i2) = eta.z * phelp - ps.z;
  pn.pnucl(i2) = std::sqrt(pn.pxnucl(i2) * pn.pxnucl(i2) + pn.pynucl(i2) * pn.pynucl(i2) +
                           pn.pznucl(i2) * pn.pznucl(i2));
  pn.ekfnuc(i2) = vtrnew - g.bnenrg(iofrmi, k);
  pn.isfnuc(i2) = isftrg;
  pn.xstnuc(i2) = xnuc.x;
  pn.ystnuc(i2) = xnuc.y;
  pn.zstnuc(i2) = xnuc.z;
  pn.rstnuc(i2) = rounuc;
  pn.rhnucl(i2, 1) = g.rhoncj(1, 1, 2);
  pn.rhnucl(i2, 2) = g.rhoncj(2, 1, 2);
  const double phelpt =
      pn.pnucl(i2) > 0
          ? std::sqrt(std::max(0.0, pn.ennuc(i2) * pn.ennuc(i2) - mno * mno)) / pn.pnucl(i2)
          : 0.0;

  if (ip.linvpi) {
    pn.pxnucl(i1) *= phelpp;
    pn.pynucl(i1) *= phelpp;
    pn.pznucl(i1) *= phelpp;
    pn.pnucl(i1) *= phelpp;
    pn.pxnucl(i2) *= phelpt;
    pn.pynucl(i2) *= phelpt;
    pn.pznucl(i2) *= phelpt;
    pn.pnucl(i2) *= phelpt;
  } else {
    // The pair is closed again at the new energies about its own momentum.
    const double ersnw = pn.ennuc(i1) + pn.ennuc(i2);
    const double pptres = std::sqrt(r.ptres2);
    umo2 = ersnw * ersnw - pptres * pptres;
    umo = std::sqrt(std::max(0.0, umo2));
    if (umo <= mno + mpo) return blocked();
    eta = {r.pxres / umo, r.pyres / umo, r.pzres / umo};
    gamcm = ersnw / umo;
    etaeta = pptres / umo;
    const V3 p1{pn.pxnucl(i1), pn.pynucl(i1), pn.pznucl(i1)};
    const double c = r.ptres2 > 0 ? dot(eta, p1) * umo2 / r.ptres2 : 0.0;
    V3 tr{p1.x - eta.x * c, p1.y - eta.y * c, p1.z - eta.z * c};
    const double tn = norm(tr);
    if (tn <= tiny) {
      raco(tr.x, tr.y, tr.z);
    } else {
      tr = {tr.x / tn, tr.y / tn, tr.z / tn};
    }
    ecmspr = (mpo * mpo - mno * mno + umo2) / (2 * umo);
    ecmsnu = umo - ecmspr;
    pcms = std::sqrt(std::max(0.0, ecmspr * ecmspr - mpo * mpo));
    etapcm = pcms * etaeta;
    const double eprlbm = ecmspr * gamcm - etapcm, eprlbx = ecmspr * gamcm + etapcm;
    if (pn.ennuc(i1) < eprlbm || pn.ennuc(i1) > eprlbx || !(etapcm > 0)) return blocked();
    const double ct = (pn.ennuc(i1) - ecmspr * gamcm) / etapcm;
    const double st = std::sqrt(std::max(0.0, (1 - ct) * (1 + ct)));
    const double a = pcms * ct / etaeta;
    const V3 pst{a * eta.x + pcms * st * tr.x, a * eta.y + pcms * st * tr.y,
                 a * eta.z + pcms * st * tr.z};
    const double ep = dot(eta, pst);
    const double h1 = ep / (1 + gamcm) + ecmspr, h2 = -ep / (1 + gamcm) + ecmsnu;
    pn.pxnucl(i1) = eta.x * h1 + pst.x;
    pn.pynucl(i1) = eta.y * h1 + pst.y;
    pn.pznucl(i1) = eta.z * h1 + pst.z;
    pn.pxnucl(i2) = eta.x * h2 - pst.x;
    pn.pynucl(i2) = eta.y * h2 - pst.y;
    pn.pznucl(i2) = eta.z * h2 - pst.z;
    for (int i : {i1, i2})
      pn.pnucl(i) = std::sqrt(pn.pxnucl(i) * pn.pxnucl(i) + pn.pynucl(i) * pn.pynucl(i) +
                              pn.pznucl(i) * pn.pznucl(i));
  }
  e2.potout = (pn.ennuc(i1) - mpo) + (pn.ennuc(i2) - mno) - e2.ekecon;
  if (ip.jflgft(4, 1) != 0) {
    auto q2 = [](V3 a, double e) { return std::abs(dot(a, a) - e * e); };
    const double qp = q2({pin.x - pn.pxnucl(i1), pin.y - pn.pynucl(i1), pin.z - pn.pznucl(i1)},
                         mpi + e2.ekewll - pn.ennuc(i1));
    if (qsqcur < qp) taucms[0] *= qsqcur / qp;
    const double qn = q2({pfm.x - pn.pxnucl(i2), pfm.y - pn.pynucl(i2), pfm.z - pn.pznucl(i2)},
                         g.ekferj(1, k) + mn - pn.ennuc(i2));
    if (qsqcur < qn) taucms[1] *= qsqcur / qn;
  }

  // 13. The hole in the target.
  record_single_hole(ikpmx, lbimpc, icycl, nhole, knu + 1000 * kpi);
  g.amcrea(k) += mno + mpo - mn - mpi;
  const Nucgii& h = nucgii;
  const int n = h.nuscin(k);

  // 14. Formation and correlation data of the products.
  double tautau = 0, harftc = 0;
  const double delftc = 0;
  for (int jp = 1; jp <= 2; ++jp) {
    const int i = npncld + jp;
    pn.xlcnuc(i) = pn.xstnuc(i);
    pn.ylcnuc(i) = pn.ystnuc(i);
    pn.zlcnuc(i) = pn.zstnuc(i);
    pn.slcnuc(i) = knu == 1 ? e2.sigmap : e2.sigman;
    const double rhocmp = vp.rhoeff(1, 1) + vp.rhoeff(1, 2);
    const int sh = std::clamp(g.isftaj(1, k), 1, 100);
    rhonow_saved = vp.rhoeff(sh, 1) + vp.rhoeff(sh, 2);
    double harcor = rnccrr(pn.kpnucl(i), rhonow_saved, rhocmp, 0.0, false);
    double amkp = am(pn.kpnucl(i));
    const int kprnuc = jp == 1 ? pn.kpnucl(i) : -pn.kpnucl(i);
    const V3 pi{pn.pxnucl(i), pn.pynucl(i), pn.pznucl(i)};
    const V3 cr{pi.y * eta.z - pi.z * eta.y, pi.z * eta.x - pi.x * eta.z,
                pi.x * eta.y - pi.y * eta.x};
    const double ptttra = etaeta > 0 ? norm(cr) / etaeta : 0.0;
    if (cm.ldlres) {
      pn.agenuc(i) = h.agexin(n, k) + deltau;
      tautau = f.lftcur && !f.lpnncl(k) ? rtaufr(kprnuc, amkp, rhonow_saved, pn.pnucl(i), pn.taufor,
                                                 taucms[jp - 1], ptttra, pn.amrsft, false) -
                                              declen
                                        : 0.0;
      harcor = std::max(harcor - hardec, 0.0);
      harftc = hardec;
    } else {
      pn.agenuc(i) = h.agexin(n, k);
      tautau = std::max(rtaufr(kprnuc, amkp, rhonow_saved, pn.pnucl(i), pn.taufor, taucms[jp - 1],
                               ptttra, pn.amrsft, false) -
                            declen,
                        0.0);
      harcor = std::max(harcor - declen, 0.0);
      harftc = declen;
    }
    if (itfrmi == 1) {
      pn.crrpan(i) = 100;
      pn.crrpap(i) = crrave;
    } else {
      pn.crrpap(i) = 100;
      pn.crrpan(i) = crrave;
    }
    pn.freepa(i) = harcor;
    if (amkp <= tiny) amkp = pn.pnucl(i);
    pn.taufpa(i) = pn.pnucl(i) > 0 ? amkp * tautau / pn.pnucl(i) : 0.0;
    pn.latauf(i) = false;
    pn.ilinuc(i, k) = h.nuscin(k);
  }

  // 15. Successful exit.
  e2.wllred = 1;
  e3.isfcol = isfcll;
  finish_collision(icycl, nhole, nprot, nneut, npro0, nneu0, lbimpc, ltrnxt, isfsav, crrave, delftc,
                   declen, harftc, taucms.data());
}

} // namespace voran
