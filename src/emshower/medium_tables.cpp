#include "emshower/medium_tables.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "dedx/analytic_stopping.hpp"
#include "dedx/delta_rays.hpp"
#include "dedx/dpdx.hpp"
#include "dedx/nuclear_stopping.hpp"
#include "emshower/bremsstrahlung.hpp"
#include "emshower/bremsstrahlung_data.hpp"
#include "emshower/electron_services.hpp"
#include "emshower/fluorescence.hpp"
#include "emshower/form_factors.hpp"
#include "emshower/photon_xsect.hpp"
#include "emshower/shower_memory.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "numerics/element_symbols.hpp"
#include "numerics/flabrt.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/breang.hpp"
#include "records/dpdxcm.hpp"
#include "records/eleinp.hpp"
#include "records/enlssf.hpp"
#include "records/flgsco.hpp"
#include "records/fluoxr.hpp"
#include "records/iounit.hpp"
#include "records/mulhd.hpp"
#include "records/paprop.hpp"
#include "records/phmpcm.hpp"
#include "records/qvzmat.hpp"
#include "records/rslbrm.hpp"
#include "records/thrscm.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kElectronMassGev = 0.00051099906;
constexpr int kNoTable = -2140000000;
constexpr int kNoNiel = -1000000000;

// Nodes of ratio r to add above the node at eref so that the grid reaches etop.
int nodes_above(double eref, double etop, double r) {
  if (!(etop > eref)) return 0;
  return static_cast<int>(std::ceil(std::log(etop / eref) / std::log(r)));
}

void reserve(int& ptr, int mxtb) {
  if (ptr < 1) ptr = maletb(mxtb);
}

// Master of medium i: the first medium whose alternate medium is i, 0 if none.
int master_of(int i) {
  int imstr = 0;
  for (int k = 1; k <= wydmat.nmdwyd; ++k) {
    if (k != i && wydmat.malwyd(k) == i) {
      imstr = k;
      break;
    }
  }
  if (imstr >= i && imstr != 0) flabrt("WYDSTP", "IMSTR>=I");
  return imstr;
}

// Components of medium i (material j) in the order of the composition.
void fill_components(int i, int j, std::array<rt::FixedString<2>, dimpar::nelemx + 1>& sym) {
  auto& c = wydcmp;
  c.ic0wyd(i) = i == 1 ? 0 : c.ic0wyd(i - 1) + c.iclwyd(i - 1);
  const int ic0 = c.ic0wyd(i);
  if (qvzmat.icomp(j) < 1) {
    c.iclwyd(i) = 1;
    const int ie = ic0 + 1;
    c.mwydmt(ie) = j;
    c.aocmbe(ie) = qvzmat.aocmbm(j);
    c.eocmbe(ie) = qvzmat.eocmbm(j);
    c.zetwyd(ie) = qvzmat.ztar(j);
    c.atwwyd(ie) = qvzmat.amss(j);
    c.pzwyd(ie) = 1;
    c.rhozef(ie) = qvzmat.rho(j);
  } else {
    const int n = qvzcmp.icompl(j);
    if (n > dimpar::nelemx) flabrt("WYDSTP", "TOO MANY COMPONENTS");
    if (ic0 + n > dimpar::icomax) flabrt("WYDSTP", "TOO MANY COMPONENTS OF THE MEDIA");
    c.iclwyd(i) = n;
    double rsum = 0, psum = 0;
    for (int k = 1; k <= n; ++k) {
      const int cs = qvzmat.icomp(j) + k - 1;
      const int m = qvzcmp.matnum(cs);
      const int ie = ic0 + k;
      c.mwydmt(ie) = m;
      c.zetwyd(ie) = qvzmat.ztar(m);
      c.atwwyd(ie) = qvzmat.amss(m);
      c.aocmbe(ie) = qvzcmp.aocmbc(cs);
      c.eocmbe(ie) = qvzcmp.eocmbc(cs);
      c.rhozef(ie) = qvzcmp.contnt(cs);
      c.pzwyd(ie) = qvzcmp.aocmbc(cs) / qvzmat.aocmbm(j);
      rsum += c.rhozef(ie);
      psum += c.pzwyd(ie);
    }
    if (std::fabs(rsum - wydmat.rhowyd(i)) > 2e-15 * wydmat.rhowyd(i))
      flabrt("WYDSTP", "INVALID PARTIAL DENSITIES");
    if (std::fabs(psum - 1.0) > 2e-15) flabrt("WYDSTP", "INVALID PARTIAL NUMBERS");
  }
  for (int k = 1; k <= c.iclwyd(i); ++k)
    ichsyz(static_cast<int>(std::lround(c.zetwyd(ic0 + k))), sym[static_cast<std::size_t>(k)]);
}

// Components in decreasing order of Z^3.5 times the atom fraction (the earlier of equal weights
// first), listed and checked against their partial densities.
void order_components(int i, std::array<rt::FixedString<2>, dimpar::nelemx + 1>& sym) {
  auto& c = wydcmp;
  const int ic0 = c.ic0wyd(i), n = c.iclwyd(i);
  struct Comp {
    int mat;
    double ao, eo, z, a, pz, rz;
    rt::FixedString<2> s;
  };
  std::array<Comp, dimpar::nelemx + 1> w{};
  for (int k = 1; k <= n; ++k) {
    const int ie = ic0 + k;
    w[static_cast<std::size_t>(k)] = {c.mwydmt(ie), c.aocmbe(ie), c.eocmbe(ie), c.zetwyd(ie),
                                      c.atwwyd(ie), c.pzwyd(ie),  c.rhozef(ie), sym[k]};
  }
  for (int k = 1; k <= n; ++k) {
    int best = 0;
    double wbest = -1;
    for (int q = 1; q <= n; ++q) {
      const auto& cq = w[static_cast<std::size_t>(q)];
      if (cq.pz < 0) continue;
      const double wt = std::pow(cq.z, 3.5) * cq.pz;
      if (wt > wbest) {
        wbest = wt;
        best = q;
      }
    }
    if (best == 0) flabrt("WYDSTP", "INVALID PARTIAL NUMBERS");
    auto& cb = w[static_cast<std::size_t>(best)];
    const int ie = ic0 + k;
    c.mwydmt(ie) = cb.mat;
    c.aocmbe(ie) = cb.ao;
    c.eocmbe(ie) = cb.eo;
    c.zetwyd(ie) = cb.z;
    c.atwwyd(ie) = cb.a;
    c.pzwyd(ie) = cb.pz;
    c.rhozef(ie) = cb.rz;
    sym[static_cast<std::size_t>(k)] = cb.s;
    cb.pz = -1;
  }
  for (int k = 1; k <= n; ++k) {
    const int ie = ic0 + k;
    rt::write(iounit::lunout,
              "('    Chem. sym. : ',A2,', Z = ',F3.0,', A = ',F9.3,               ', PZ = ',"
              "1PE12.5,' , RHOZ = ',E12.5)",
              sym[static_cast<std::size_t>(k)], c.zetwyd(ie), c.atwwyd(ie), c.pzwyd(ie),
              c.rhozef(ie));
    const double a = 0.6022136699999999 * c.rhozef(ie) / c.atwwyd(ie);
    if (std::fabs(a - c.aocmbe(ie)) > 2e-15 * c.aocmbe(ie) + 2e-15)
      flabrt("WYDSTP", "INVALID AOCHCK");
  }
}

void sampling_constants(int i) {
  auto& c = wydcmp;
  const int ic0 = c.ic0wyd(i), n = c.iclwyd(i);
  double s = 0;
  for (int k = 1; k <= n; ++k) {
    const int ie = ic0 + k;
    s += c.pzwyd(ie) * c.zetwyd(ie) * (c.zetwyd(ie) + mults.fudwyd(i));
    c.sumzme(ie) = s;
    c.cnea13(ie) = std::cbrt(c.atwwyd(ie));
  }
  double wmax = 0;
  for (int k = 1; k <= n; ++k) {
    const int ie = ic0 + k;
    if (s != 0.0) c.sumzme(ie) /= s;
    if (c.pzwyd(ie) >= 0.1 / n) wmax = std::max(wmax, c.atwwyd(ie));
  }
  mults.ae1o3e(i) = std::cbrt(wmax);
}

// Electron and photon thresholds of medium i (material j) in GeV, and its table limits.
void thresholds(int i, int j) {
  const double me = wydswt.amewyd, g2w = wydswt.gv2wyd;
  double t = wydswt.t0wydp(j);
  if (t <= 5e-16) {
    t = thrscm.ethrij(3) > 5e-16 ? thrscm.ethrij(3) : 5e-4;
    if (dpdxcm.t0dpdx(j) > 5e-16) t = std::min(t, dpdxcm.t0dpdx(j));
  }
  double p = wydswt.p0wydp(j);
  if (p <= 5e-16) {
    p = thrscm.ethrij(7) > 5e-16 ? thrscm.ethrij(7) : 1e-4;
    if (dpdxcm.t0dpdx(j) > 5e-16) p = std::min(p, dpdxcm.t0dpdx(j) / 3.0);
  }
  for (int r = 1; r <= qvzmat.nregs; ++r) {
    if (wydrgn.medwyd(r, 1) != i) continue;
    const double el = wydrgn.elethr(r);
    if (el - kElectronMassGev > 1e-15 * kElectronMassGev) t = std::min(t, el - kElectronMassGev);
    if (wydrgn.phothr(r) > 5e-16) p = std::min(p, wydrgn.phothr(r));
  }
  t = std::max(t, wydswt.tmnwyd * wydswt.wyd2gv);
  t = std::max(t, 1e-6);
  p = std::max(p, wydswt.pmnwyd * wydswt.wyd2gv);
  // The bremsstrahlung tables of the medium start at an electron of kinetic energy equal to the
  // photon production threshold, and the bremsstrahlung data begin at the electron energy emrb0:
  // a lower threshold (a delta-ray threshold below three times emrb0 sets it to a third of that
  // threshold, or a production cut asks for it) has no cross section to build the tables from.
  // Photons below emrb0 are not made; their energy stays in the electron's continuous loss.
  const double pbrem = rslbrm.emrb0 * wydswt.wyd2gv;
  if (p < pbrem) {
    rt::write(iounit::lunout,
              "(/,1X,'*** Shower medium ',I0,': photon production threshold',1P,E11.4,"
              "' GeV raised to',E11.4,' GeV, the lowest electron energy of the ',"
              "'bremsstrahlung data ***')",
              i, p, pbrem);
    p = pbrem;
  }
  wydswt.t0wydp(j) = t;
  dpdxcm.tedpdx(j) = t;
  const double top = shower_top_momentum();
  wydthr.eepmin(i) = t * g2w + me;
  wydthr.eepmax(i) = me + top * g2w;
  wydthr.thmoll(i) = 2.0 * t * g2w + me;
  wydswt.p0wydp(j) = p;
  wydthr.ephmin(i) = p * g2w;
  wydthr.ephmax(i) = top * g2w;
  wydbrm.thbrem(i) = p * g2w + me;
  wydbrm.althbr(i) = std::log(p * g2w);
}

} // namespace

double shower_top_momentum() {
  const double p = beamcm.pbmmax;
  if (std::abs(paprop.ibarch(beamcm.ijbeam)) <= 1) return p;
  return std::max(p, beam_momentum_limit());
}

ShowerGrid photon_grid(double emin, double eref, double emax) {
  const int u = static_cast<int>(std::lround(std::log(eref / emin) / std::log(1.02))) + 4;
  const int n = std::max(u, 300);
  const double e0 = emin / 1.061208;
  const double r = std::pow(eref / e0, 1.0 / n);
  return {n + nodes_above(eref, emax, r), 1.0 / std::log(r), -std::log(e0) / std::log(r)};
}

ShowerGrid electron_grid(double tmin, double tref, double tmax) {
  const int ii = static_cast<int>(std::lround(std::log(tref / tmin) / std::log(1.03)));
  const int n = std::max(ii + 7, 300);
  const double al = std::pow(tref / (tmin / 1.1940522965290001), 1.0 / n);
  const int h = static_cast<int>(std::lround(std::log(tref / (2.0 * tmin)) / std::log(al)));
  // A range narrower than half a grid step above the Moller threshold leaves no anchor.
  if (h < 1) flabrt("FLLWYD", "INVALID ELECTRON GRID");
  const double r = std::pow(tref / (2.0 * tmin), 1.0 / h);
  const double t0 = 2.0 * tmin / std::pow(r, n - h);
  if (t0 > tmin / 1.0609) flabrt("FLLWYD", "INVALID ELECTRON GRID");
  if (t0 > 0.92 * tmin) flabrt("FLLWYD", "2:INVALID ELECTRON GRID");
  return {n + nodes_above(tref, tmax, r), 1.0 / std::log(r), -std::log(t0) / std::log(r)};
}

void paistp() { (void)prsuex(0.003 * wydswt.gv2wyd, 0.5, 82); }

void wydstp() {
  cmpwyd.lpwyd = false;
  cmpwyd.lbrslf = true;
  cmpwyd.lpored = true;
  cmpwyd.lmigd1 = true;
  cmpwyd.lmigd2 = true;
  cmpwyd.lmigdp = true;
  bersel();
  rdatff();
  std::array<rt::FixedString<2>, dimpar::nelemx + 1> sym{};

  for (int i = 1; i <= wydmat.nmdwyd; ++i) {
    const int j = wydmat.metofl(i);
    const int imstr = master_of(i);
    wydmat.d0dwyd(i) = dpdxcm.d0dpdx(j) * wydswt.gv2wyd;
    wydmat.aipwyd(i) = dpdxcm.avionp(j);
    wydmat.rhowyd(i) = qvzmat.rho(j);
    wydmat.rlcwyd(i) = mulhd.rldvru(j);
    wydmat.rldwyd(i) = mulhd.rldvru(j);
    mults.ztldem(i) = mulhd.ztilde(j, 2);
    mults.alztle(i) = mulhd.alpztl(j, 2);
    mults.alzt2e(i) = mulhd.alpzt2(j, 2);
    mults.fudwyd(i) = mulhd.elmcsf(j, 2);
    if (imstr != 0) {
      const int jm = wydmat.metofl(imstr);
      wydswt.t0wydp(j) = wydswt.t0wydp(jm);
      wydswt.p0wydp(j) = wydswt.p0wydp(jm);
      dpdxcm.tedpdx(j) = dpdxcm.tedpdx(jm);
      wydthr.eepmin(i) = wydthr.eepmin(imstr);
      wydthr.eepmax(i) = wydthr.eepmax(imstr);
      wydthr.thmoll(i) = wydthr.thmoll(imstr);
      wydthr.ephmin(i) = wydthr.ephmin(imstr);
      wydthr.ephmax(i) = wydthr.ephmax(imstr);
      wydbrm.thbrem(i) = wydbrm.thbrem(imstr);
      wydbrm.althbr(i) = wydbrm.althbr(imstr);
      wydmat.lwydla(i) = wydmat.lwydla(imstr);
    } else {
      thresholds(i, j);
      wydmat.lwydla(i) = enlssf.lanhlp(j);
    }
    fill_components(i, j, sym);
    order_components(i, sym);
    sampling_constants(i);
    breang.algmol(i) = std::log(breang.gmolie(i));
    cmpwyd.mdpmf = i;
    cmpwyd.lpwyd = false;
    paistp();
  }

  rdgmxs();
  addrcm.kbrbgn = addrcm.kblnkl + 1;

  for (int i = 1; i <= wydmat.nmdwyd; ++i) {
    const int imstr = master_of(i);
    if (imstr != 0) {
      auto& e = eleinp;
      wydmat.mxtbek(i) = wydmat.mxtbek(imstr);
      e.eke0(i) = e.eke0(imstr);
      e.eke1(i) = e.eke1(imstr);
      for (auto* p : {&e.ieddxt, &e.ipddxt, &e.iesigt, &e.ipsigt, &e.iebrst, &e.ipbrst, &e.ieinst,
                      &e.ipinst, &e.ieimpt, &e.ipimpt, &e.ielast, &e.ipannt})
        (*p)(i) = (*p)(imstr);
      phoinp.ge0(i) = -1e30;
      phoinp.ge1(i) = -1e30;
      for (auto* p : {&phoinp.igsigt, &phoinp.igcmpt, &phoinp.igprnt, &phoinp.igpret,
                      &phoinp.igphet, &phoinp.igrayt, &phoinp.igprmt})
        (*p)(i) = kNoTable;
      wydmat.mxtbge(i) = kNoTable;
    } else {
      cmpwyd.mdpmf = i;
      cmpwyd.lpwyd = false;
      fllwyd(-1);
    }
  }
  addrcm.kbrlst = wydmat.nmdwyd > 0 ? addrcm.kblnkl : addrcm.kbrbgn - 1;
  rt::write(iounit::lunout,
            "(/,1X,'***** WYD   tabulations in blank common start at ',         ' location',I8,' "
            "*****',/,1X,'***** end at location',             I8,' (I*4 addresses) *****' )",
            static_cast<int>(addrcm.kbrbgn), static_cast<int>(addrcm.kbrlst));
}

void xscmpt(double e, int mmat, double& sigmmb, double& cmpmfp) {
  const double g = e / kElectronMassGev;
  const double l = std::log(1.0 + 2.0 * g);
  const double kn =
      498.9346146061007 * ((1.0 + g) / (g * g * g) * (2.0 * g * (1.0 + g) / (1.0 + 2.0 * g) - l) +
                           l / (2.0 * g) - (1.0 + 3.0 * g) / ((1.0 + 2.0 * g) * (1.0 + 2.0 * g)));
  sigmmb = kn * qvzmat.ztar(mmat);
  if (sigmmb <= 1e-30) {
    sigmmb = 1e-30;
    cmpmfp = 1e30;
    return;
  }
  cmpmfp = qvzmat.rho(mmat) / (sigmmb * 0.001 * qvzmat.aocmbm(mmat));
}

void xsifan(double eke, int mmat, double& sigmmb, double& annmfp) {
  const double g = eke / kElectronMassGev + 1.0;
  const double r = std::sqrt(g * g - 1.0);
  sigmmb = 249.46730730305035 / (g + 1.0) *
           ((g * g + 4.0 * g + 1.0) / (g * g - 1.0) * std::log(g + r) - (g + 3.0) / r) *
           qvzmat.ztar(mmat);
  if (sigmmb <= 1e-30) {
    sigmmb = 1e-30;
    annmfp = 1e30;
    return;
  }
  annmfp = qvzmat.rho(mmat) / (sigmmb * 0.001 * qvzmat.aocmbm(mmat));
}

double xselst(int iq, double /*eke*/) {
  cmpwyd.lposit = iq > 0;
  return 0.0;
}

double xsimpi(int iq, double /*eke*/) {
  cmpwyd.lposit = iq > 0;
  return 0.0;
}

double xsprmu(double egam) {
  const int mt = wydmat.metofl(cmpwyd.mdpmf);
  if (phmpcm.ifphmp(mt) < 1) return 0.0;
  const double eg = egam * wydswt.wyd2gv;
  double x = sgtels(7, eg, std::log(eg), mt, false);
  if (std::fabs(phmpcm.biphmp(mt)) > 5e-16) x /= std::fabs(phmpcm.biphmp(mt));
  return x;
}

void fllwyd(int iflag) {
  const int m = cmpwyd.mdpmf;
  const int mt = wydmat.metofl(m);
  auto& c = cmpwyd;
  c.nelpmf = wydcmp.iclwyd(m);
  c.fdpwyd = mults.fudwyd(m);
  for (int k = 1; k <= c.nelpmf; ++k) {
    const int ie = wydcmp.ic0wyd(m) + k;
    c.zpwyd(k) = wydcmp.zetwyd(ie);
    c.pzpwyd(k) = wydcmp.pzwyd(ie);
    c.rhzpmf(k) = wydcmp.rhozef(ie);
    c.wapwyd(k) = wydcmp.atwwyd(ie);
  }
  c.mipmf = wydmat.malwyd(m) >= 1 ? wydmat.malwyd(m) : m;
  const double t0dlta = dpdxcm.tedpdx(mt);
  const double me = wydswt.amewyd, g2w = wydswt.gv2wyd, w2g = wydswt.wyd2gv;

  if (iflag != 0) {
    if (fluoxr.flyldk(100) <= 5e-16) fluoin();
    const double tmin = wydthr.eepmin(m) - me;
    const double tmax = wydthr.eepmax(m) - me;
    if (!(tmax > tmin) || !(tmin > 0.0)) flabrt("FLLWYD", "INVALID ELECTRON ENERGY RANGE");
    // The step of the grid is that of the range up to the beam's momentum per nucleon (the top
    // of a beam of single particles, with the same rounding); an ion beam's grid goes on with
    // it up to the whole ion.
    const double tref = std::min(tmax, (me + beamcm.pbmmax * g2w) - me);
    const ShowerGrid grid = electron_grid(tmin, tref, tmax);
    const int n = grid.n;
    wydmat.mxtbek(m) = n;
    eleinp.eke1(m) = grid.e1;
    eleinp.eke0(m) = grid.e0;
    rt::write(iounit::lunout,
              "( 1X, 'Electron Xsecs for WYD medium # ', I5, '(', A8,              ')', ' "
              "tabulated in ', I6, ' intervals', /, 1X,                   'Min kin. energy ', "
              "1P,G10.3, ' (GeV)',                           'Max kin. energy ', 1P,G10.3, ' "
              "(GeV)' )",
              m, chqvzm.matnam(mt), n, tmin * w2g, tmax * w2g);
    brmset();
    brmmem();
    auto& e = eleinp;
    reserve(e.ieddxt(m), n);
    reserve(e.ipddxt(m), n);
    if (flgsco.luniel) {
      reserve(e.iednxt(m), n);
      reserve(e.ipdnxt(m), n);
    } else {
      e.iednxt(m) = e.ipdnxt(m) = kNoNiel;
    }
    if (flgsco.lrniel) {
      reserve(e.iedrxt(m), n);
      reserve(e.ipdrxt(m), n);
    } else {
      e.iedrxt(m) = e.ipdrxt(m) = kNoNiel;
    }
    if (flgsco.lredpa) {
      reserve(e.iedpxt(m), n);
      reserve(e.ipdpxt(m), n);
    } else {
      e.iedpxt(m) = e.ipdpxt(m) = kNoNiel;
    }
    for (auto* p : {&e.iesigt, &e.ipsigt, &e.iebrst, &e.ipbrst, &e.ieinst, &e.ipinst, &e.ieimpt,
                    &e.ipimpt, &e.ielast, &e.iplast, &e.ipannt})
      reserve((*p)(m), n);
    const double rho = wydmat.rhowyd(c.mipmf);
    for (int k = 0; k <= n; ++k) {
      const double t = std::exp((k - e.eke0(m)) / e.eke1(m));
      const double tg = std::max({t * w2g, wydswt.tmnwyd * w2g, 1e-6});
      const double p = std::sqrt((0.00102199812 + tg) * tg);
      const double se = brdedx(-1, t + me) - dpdxre(3, tg, t0dlta, mt, true) * g2w * rho;
      const double sp = brdedx(1, t + me) - dpdxre(4, tg, t0dlta, mt, true) * g2w * rho;
      blnkcm.dset(e.ieddxt(m) + k, se);
      blnkcm.dset(e.ipddxt(m) + k, sp);
      if (flgsco.lniels) {
        for (int q = -1; q <= 1; q += 2) {
          double snniel = 0, srniel = 0, srenuc = 0;
          (void)dedxnu(0.0005485798990164535, q, mt, tg, true, snniel, srniel, srenuc);
          // Losses per cm of the material turned into mass losses in shower units.
          const double f = g2w / qvzmat.rho(mt);
          if (flgsco.luniel) blnkcm.dset((q < 0 ? e.iednxt(m) : e.ipdnxt(m)) + k, snniel * f);
          if (flgsco.lrniel) blnkcm.dset((q < 0 ? e.iedrxt(m) : e.ipdrxt(m)) + k, srniel * f);
          if (flgsco.lredpa) blnkcm.dset((q < 0 ? e.iedpxt(m) : e.ipdpxt(m)) + k, srenuc * f);
        }
      }
      const double bre = bremsg(-1, t + me), brp = bremsg(1, t + me);
      const double moller = deltas(3, tg, p, mt), bhabha = deltas(4, tg, p, mt);
      const double impe = xsimpi(-1, t), impp = xsimpi(1, t);
      const double ele = xselst(-1, t), elp = xselst(1, t);
      double sigmmb = 0, annmfp = 0;
      xsifan(tg, mt, sigmmb, annmfp);
      const double ann = wydmat.rhowyd(m) / annmfp;
      blnkcm.dset(e.iesigt(m) + k, bre + moller + impe + ele);
      blnkcm.dset(e.ipsigt(m) + k, brp + bhabha + impp + elp + ann);
      blnkcm.dset(e.iebrst(m) + k, bre);
      blnkcm.dset(e.ipbrst(m) + k, brp);
      blnkcm.dset(e.ieinst(m) + k, moller);
      blnkcm.dset(e.ipinst(m) + k, bhabha);
      blnkcm.dset(e.ieimpt(m) + k, impe);
      blnkcm.dset(e.ipimpt(m) + k, impp);
      blnkcm.dset(e.ielast(m) + k, ele);
      blnkcm.dset(e.iplast(m) + k, elp);
      blnkcm.dset(e.ipannt(m) + k, ann);
    }
    if (iflag > 0) return;
  }

  if (fluoxr.flyldk(100) <= 5e-16) fluoin();
  const double emin = wydthr.ephmin(m), emax = wydthr.ephmax(m);
  if (!(emax > emin) || !(emin > 0.0)) flabrt("FLLWYD", "INVALID PHOTON ENERGY RANGE");
  const ShowerGrid grid = photon_grid(emin, std::min(emax, beamcm.pbmmax * g2w), emax); // as above
  const int n = grid.n;
  wydmat.mxtbge(m) = n;
  auto& g = phoinp;
  g.ge1(m) = grid.e1;
  g.ge0(m) = grid.e0;
  for (auto* p : {&g.igsigt, &g.igcmpt, &g.igprnt, &g.igpret, &g.igphet, &g.igrayt, &g.igprmt})
    reserve((*p)(m), n);
  for (int k = 0; k <= n; ++k) {
    const double e = std::exp((k - g.ge0(m)) / g.ge1(m));
    const double pn = xsprnc(e), pe = xsprel(e), ray = xsrayl(e), phe = xsphel(e);
    const double mu = xsprmu(e);
    double sigmmb = 0, mfp = 0;
    xscmpt(e * w2g, mt, sigmmb, mfp);
    const double cmp = wydmat.rhowyd(m) / mfp;
    blnkcm.dset(g.igsigt(m) + k, cmp + pn + pe + ray + phe + mu);
    blnkcm.dset(g.igcmpt(m) + k, cmp);
    blnkcm.dset(g.igprnt(m) + k, pn);
    blnkcm.dset(g.igpret(m) + k, pe);
    blnkcm.dset(g.igphet(m) + k, phe);
    blnkcm.dset(g.igrayt(m) + k, ray);
    blnkcm.dset(g.igprmt(m) + k, mu);
  }
}

} // namespace voran
