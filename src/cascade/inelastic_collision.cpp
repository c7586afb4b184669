// Inelastic collision of a cascade hadron with one nucleon of the cascade nucleus: the
// hadron-nucleon event generator makes the final state of the pair, the products start at the
// pair's midpoint (or, for a resonance pair, at the projectile's and at the nucleon's point),
// the potential energy of the incoming pair and the change of binding are shared among them,
// and each product is put into its own potential; a Pauli-blocked or too slow product refuses
// the collision.
#include <algorithm>
#include <cmath>

#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/collision_helpers.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/hadron_nucleon_event.hpp"
#include "cascade/hadron_potentials.hpp"
#include "cascade/inelastic_products.hpp"
#include "cascade/polarisation.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "nuclear/pion_potential.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/auxpar.hpp"
#include "records/chnglb.hpp"
#include "records/cmblnc.hpp"
#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/iounit.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nucpar.hpp"
#include "records/nucpot.hpp"
#include "records/parevt.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "records/resonance_model.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int max_passes = 1000;               // event samplings before the collision is refused
constexpr double amp_res = 0.93827231;         // proton mass of the residual-mass estimates
constexpr double amn_res = 0.93956563;         // neutron mass of the residual-mass estimates
constexpr double amu_res = 0.9312389069362119; // mass per nucleon with the mass excess

// Residual-nucleus mass estimate for a nucleus of a nucleons and charge z: a nucleus with more
// protons than nucleons or a negative charge is made up with pions.
double residual_mass(int a, int z, int aext = 0, int zext = 0) {
  if (a < z) return a * amp_res + (z - a) * (part.am(13) + 0.001);
  if (z < 0) return a * amn_res + (-z) * (part.am(14) + 0.001);
  int izz0 = 0;
  const int aa = a + aext, zz = z + zext;
  return aa * amu_res + 0.001 * exmsaz(aa, zz, true, izz0);
}

// Moves nucpar entry from to entry to (every field and the name).
void move_product(int from, int to) {
  Nucpar& n = nucpar;
  n.pxnu(to) = n.pxnu(from), n.pynu(to) = n.pynu(from), n.pznu(to) = n.pznu(from);
  n.hepnu(to) = n.hepnu(from), n.amnu(to) = n.amnu(from);
  n.ichnu(to) = n.ichnu(from), n.ibarnu(to) = n.ibarnu(from), n.nrenu(to) = n.nrenu(from);
  n.infonu(to) = n.infonu(from);
  for (int q = 1; q <= 3; ++q) n.ichnnu(q, to) = n.ichnnu(q, from);
  chncpr.annu(to) = chncpr.annu(from);
}

// Working arrays of one collision, by product number and by list entry.
struct Work {
  double ekesum[Nucpar::mxnu + 1], eksall[Nucpar::mxnu + 1], ekencl[Nucpar::mxnu + 1];
  double vcousc[Nucpar::mxnu + 1], decfre[Nucpar::mxnu + 1], taucms[Nucpar::mxnu + 1];
  int imotrs[Nucpar::mxnu + 1];
  double ptttra[parnucdim::mxnuc + 1];
};
Work w;

} // namespace

void hdncin(int& ikpmx, int& krflin, double /*wee*/, double& erecmn, bool& lbimpc, int& icycl,
            int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  Nucge2& g2 = nucge2;
  Nucge3& g3 = nucge3;
  Nucgeo& g = nucgeo;
  Nucflg& fl = nucflg;
  Parnuc& pn = parnuc;
  Resnuc& rs = resnuc;
  Nucpar& np = nucpar;
  Hadflg& hf = hadflg;
  Chnglb& ch = chnglb;
  const Ncsfta& tb = ncsfta;
  const int i = currpt.iptcur;

  // Entry.
  if (g3.ievpre == -1) pstfdm();
  ltrnxt = false;
  bool lschck = false;
  const int npncld = pn.npnuc;
  const int isfsav = g3.isfcol;
  double efpimn = -1e30, efanmx = 1e30, emnabc = 0.005, efmsmn = 0, efhymn = 0, efahmn = 0;
  const int kncusd = g.knucij(1, i);
  int nproac = 0, nneuac = 0;
  const int nactot = nnucac(nproac, nneuac, &kncusd, 1, emnabc, efmsmn, efhymn, efahmn);
  if (!fl.linels) flabrt("HDNCIN", " STOP:HDNCIN-NOT-LINELS");
  fl.linels = false;
  erecmn = 0;
  const int kprin = g3.kprin;
  const int knucim = g.knucij(1, i);
  const int kprtyp = hadron_type(kprin);
  const double bnprin = kprtyp == 1 ? g.bnenrg(kprin / 8 + 1, i) : 0.0;
  auto reject = [&] {
    pn.npnuc = npncld;
    ltrnxt = true;
  };

  // Light residual nucleus: can the collision make anything at all?
  if (rs.ibtar <= 4 && !fl.lpnncl(i)) {
    const double d = 0.001 * (5 - rs.ibtar);
    double umomin = part.am(pn.kpori) + rs.amntar + part.am(23) + d;
    const double umoini = cmblnc.umoini;
    bool antinucleon_check = kprtyp == 2;
    bool closed = false;
    if (lbimpc || nactot < 2) {
      if (umoini < umomin) {
        if (kprtyp != 2) return reject();
        efpimn = d, efanmx = -d;
        closed = true;
      }
    } else if (kprtyp != 1 || hadron_type(pn.kpori) != 1) {
      antinucleon_check = false;
      closed = true; // no further check
    } else if (umoini < umomin) {
      return reject();
    }
    if (!closed && umoini < umomin + 5 * d) lschck = true;
    if (antinucleon_check) {
      // Hyperon-antihyperon threshold of the antinucleon on the light residual.
      const int iaaft = rs.ibtar - 1;
      int izaft = 0;
      double pair = 0, e = 0;
      if (part.ich(kprin) + part.ich(knucim) == 0) {
        izaft = rs.ichtar + part.ich(kprin);
        pair = part.am(17) + part.am(18), e = 0.003;
      } else {
        izaft = rs.ichtar + part.ich(kprin) - part.ich(17) - part.ich(21);
        pair = part.am(17) + part.am(21), e = 0.004;
      }
      umomin = residual_mass(iaaft, izaft) + pair + e * (5 - rs.ibtar);
      if (umomin > umoini) {
        efhymn = efahmn = 1e30;
      } else if (umomin + 0.004 * (5 - rs.ibtar) > umoini) {
        lschck = true;
        efhymn = efahmn = d;
      }
    }
  }
  efpimn = std::max(efpimn, efmsmn);
  if (lbimpc) {
    g2.rhomem = 0.5 * (g.rhoimj(1, 2) + g2.rhoimt);
    g2.ekfmem = 0.5 * (std::max(0.0, g.ekfpro(i)) + g.ekfimj(1, i));
  }

  // Option word of the energy-dependent exchange potential.
  const int topt = std::abs(incpot.iinvin) / 1000000;
  int nitedv = topt / 1000;
  int kitedv = topt % 100;
  if (kitedv >= 1 && kitedv <= 98) flabrt("HDNCIN", "LITEDV NOT IMPLEMENTED");
  const bool lsaloc = incpot.lsacou || kitedv > 0;

  // Potentials of the pair at the collision point.
  const int mv = tb.mvsfbn(i);
  auto pool = [](int wd) { return pool_double(wd); };
  auto vc = [&](int s) { return pool(tb.isfcot(i) + s); };
  const int itfrmi = knucim / 8 + 1;
  const int isftar = g.isftaj(1, i);
  const double vcprji = -part.ich(kprin) * vc(g3.isfcol);
  const double vcoloc = vc(isftar);
  const double vctrgi = knucim == 1 ? -vcoloc : 0.0;
  const double efabtr0 = nucpot.efabun(1, i);
  double vtrwll = g.ekfexj(1, i) - vponuc(itfrmi, efabtr0, g.ekfimj(1, i), vcoloc,
                                          pool(tb.isfvet(i) + (itfrmi - 1) * mv + isftar));
  double efabpr = g2.ekewll - g2.vprwll + g3.bndnuc;
  double efabtr = efabtr0;
  double vprncl = g2.vprwll - vcprji;
  double vtrncl = vtrwll - vctrgi;
  double couinc = 0;
  if (lsaloc) {
    couinc = vcprji + vctrgi;
    g2.potinc = vprncl + vtrncl;
  } else {
    g2.potinc = g2.vprwll + vtrwll;
  }
  // Set-up of the exchange potential.
  double vexfrm = 0, vexmns = 0, efabpi = 0, efabti = 0, vnat00 = 0, weitrg = 1, dwdebf = 0;
  double vexfpr = 0, vexftr = 0;
  if (kitedv >= 1) {
    vexfrm = g.ekfexj(1, i);
    efabpi = efabpr, efabti = efabtr;
    if (kprin == 1 || kprin == 8) {
      const double efabav = 0.5 * (efabpr + efabtr);
      const double sigvex = std::max(efabav / 5, 0.03);
      const double de = efabpr - efabtr;
      vexmns = vexfrm * std::exp(-de * de / (2 * sigvex * sigvex));
      vnat00 = std::min({vprncl - 0.001, vtrncl - 0.001, -0.01});
      const double dd = vprncl + vtrncl - 2 * vnat00;
      weitrg = (vtrncl - vnat00) / dd;
      dwdebf = de != 0 ? (vprncl - vtrncl) / dd / de : 0.0;
    } else {
      vexmns = vnat00 = dwdebf = 0;
      weitrg = 1;
      nitedv = 2;
    }
    vexfpr = vexftr = 1e30;
  }

  // The two-body system and the quantum numbers brought in.
  rs.ptres = std::sqrt(rs.ptres2);
  double umo2 = (rs.eres - rs.ptres) * (rs.eres + rs.ptres);
  double umo = std::sqrt(std::max(0.0, umo2));
  const int issusv = quark_flavour_count(kprin);
  int issu = issusv;

  // Participants of the hadron-nucleon event.
  ch.nhtprj = 1;
  ch.nhttrg = g.ntargt(i);
  ch.ihtprj(1) = kprin;
  ch.ihttrg(1) = knucim;
  ch.ehtprj(1) = g2.ekewll + part.am(kprin);
  ch.phprjx(1) = g2.pxproj, ch.phprjy(1) = g2.pyproj, ch.phprjz(1) = g2.pzproj;
  ch.ehttrg(1) = g.ekferj(1, i) + part.am(knucim);
  ch.phtrgx(1) = g.pxferj(1, i), ch.phtrgy(1) = g.pyferj(1, i), ch.phtrgz(1) = g.pzferj(1, i);
  ch.rhprjp(1) = g3.rhonct(1), ch.rhprjn(1) = g3.rhonct(2);
  ch.rhtrgp(1) = g.rhoncj(1, 1, 2), ch.rhtrgn(1) = g.rhoncj(2, 1, 2);
  if (!ch.lglcur) {
    ch.nhtcll = 1;
    ch.ehtcll(1) = ch.ehttrg(1) + ch.ehtprj(1);
    ch.phtclx(1) = ch.phtrgx(1) + ch.phprjx(1);
    ch.phtcly(1) = ch.phtrgy(1) + ch.phprjy(1);
    ch.phtclz(1) = ch.phtrgz(1) + ch.phprjz(1);
    ch.shtcll(1) = umo2;
    ch.smnhtc(1) = 0;
  }

  // Copy for the resampling.
  const double umo0 = umo, umo20 = umo2, eres0 = rs.eres, pxres0 = rs.pxres, pyres0 = rs.pyres,
               pzres0 = rs.pzres, ptres0 = rs.ptres, potin0 = g2.potinc, couin0 = couinc,
               vprwl0 = g2.vprwll, vtrwl0 = vtrwll, vprnc0 = vprncl, vtrnc0 = vtrncl;

  // Event generation and the first pass over its products.
  const int ipibef = kprtyp == 3 ? 1 : 0;
  const int iotbef = kprtyp != 1 && kprtyp != 3 ? 1 : 0;
  const bool on_proton = knucim == 1;
  const bool lchxch = (on_proton ? g3.sigmpc() : g3.sigmnc()) < 5e-16;
  const bool lstxch = (on_proton ? g3.sigmps() : g3.sigmns()) < 5e-16;
  const bool lannih = (on_proton ? g3.sigmph() : g3.sigmnh()) < 5e-16;
  const double ptot[3] = {g2.pxproj, g2.pyproj, g2.pzproj};

  int nhadrn = 0, npprod = 0, jreso1 = 0, jreso2 = 0, nreso1 = 0;
  int ileppr = 0, inclpr = 0, iancpr = 0, ipiopr = 0, ikaopr = 0, ikbapr = 0, ihyppr = 0,
      iahypr = 0, ichrmd = 0, incpr1 = 0, nchre1 = 0, nchre2 = 0, icmstg = 0, ibmstg = 0;
  int iccu = 0, ibbu = 0, isfprd = 0;
  int npncpr[5] = {0, 0, 0, 0, 0};
  double amstgo = 0, amoutg = 0, bndsum = 0, couout = 0, efabex = 0;
  double ximprd = 0, yimprd = 0, zimprd = 0, rimprd = 0, declen = -1;
  double rhoprd[2] = {0, 0};
  double delre1 = -1, delre2 = -1, taure1 = -1, taure2 = -1;
  NucleonFrame frame;
  bool ldeutr = false, lsppot = false;
  for (int pass = 0;; ++pass) {
    if (pass >= max_passes) return reject();
    nhadrn = 0;
    hncnev(1, 1, 1, 1, lchxch, lstxch, lannih, false, nhadrn);
    // No channel of the generator was open: nothing is made, the pair does not collide.
    if (nhadrn < 1) return reject();
    if (cascade_list_full("HDNCIN", npncld + nhadrn + 1 - pn.npnuc)) return reject();
    jreso1 = hf.jresoj(1);
    jreso2 = hf.jresoj(2);

    // Light residual: the products must leave room for the residual's mass.
    if (lschck && lbimpc) {
      const int iaaft = rs.ibtar - 1, izaft = rs.ichtar - part.ich(knucim);
      int iaext = 0, izext = 0;
      double umomin = 0;
      for (int jj = 1; jj <= nhadrn; ++jj) {
        const int k = np.nrenu(jj);
        const int t = hadron_type(k);
        if (t == 1) {
          ++iaext, izext += part.ich(k);
          continue;
        }
        umomin += part.am(k);
        if (t == 2) umomin -= 0.05;
        if (t == 6) umomin -= 0.03;
        if (t == 3 && iaaft > 1 &&
            (k == 23 || (k == 13 && iaaft - izaft > 0) || (k == 14 && izaft > 0)))
          umomin -= 0.008 * iaaft;
      }
      umomin += residual_mass(iaaft, izaft, iaext, izext) + 0.001 * (5 - rs.ibtar);
      if (umomin >= cmblnc.umoini) efpimn = efmsmn = efhymn = emnabc = 1e30;
    }

    // A deuteron of a resonance pair breaks up into its nucleons in a real nucleus.
    ldeutr = false;
    if (np.nrenu(1) == -3 && jreso2 != 0 && nhadrn >= 1) {
      ldeutr = true;
      if (!fl.lpnncl(i)) {
        if (nhadrn + 1 > Nucpar::mxnu) flabrt("HDNCIN", "TOO MANY PRODUCTS (NUCPAR)");
        for (int jj = nhadrn; jj >= 2; --jj) move_product(jj, jj + 1);
        ++nhadrn;
        ++hf.nreso1;
        const double edeuor = np.hepnu(1);
        const double am1 = part.am(1), am8 = part.am(8);
        const double edeubn = am1 + am8 - part.am(-3);
        const double pdeubn = std::sqrt((am1 + am8 + edeubn / 2) * edeubn / 2);
        double ux = 0, uy = 0, uz = 1;
        raco(ux, uy, uz);
        const double q[3] = {pdeubn * ux, pdeubn * uy, pdeubn * uz};
        const double ecmspr = std::sqrt(am1 * am1 + pdeubn * pdeubn);
        const double ecmsne = std::sqrt(am8 * am8 + pdeubn * pdeubn);
        const double amprne = ecmspr + ecmsne;
        const double pd[3] = {np.pxnu(1), np.pynu(1), np.pznu(1)};
        const double edeunw =
            std::sqrt(amprne * amprne + pd[0] * pd[0] + pd[1] * pd[1] + pd[2] * pd[2]);
        const double et[3] = {pd[0] / amprne, pd[1] / amprne, pd[2] / amprne};
        const double ga = edeunw / amprne;
        const double s = q[0] * et[0] + q[1] * et[1] + q[2] * et[2];
        np.ichnnu(1, 2) = np.ichnnu(1, 1), np.ichnnu(2, 2) = np.ichnnu(2, 1);
        np.ichnnu(3, 2) = np.ichnnu(3, 1);
        np.infonu(2) = np.infonu(1);
        auto set = [&](int e, int code, double en, double sgn, double ecm) {
          chncpr.annu(e) = chpart.aname(code);
          np.nrenu(e) = code, np.amnu(e) = part.am(code);
          np.ichnu(e) = part.ich(code), np.ibarnu(e) = part.ibar(code);
          np.hepnu(e) = en;
          const double f = sgn * s / (1 + ga) + ecm;
          np.pxnu(e) = sgn * q[0] + et[0] * f;
          np.pynu(e) = sgn * q[1] + et[1] * f;
          np.pznu(e) = sgn * q[2] + et[2] * f;
        };
        set(1, 1, ecmspr * ga + s, 1, ecmspr);
        set(2, 8, ecmsne * ga - s, -1, ecmsne);
        const double tp = np.hepnu(1) - am1, tn = np.hepnu(2) - am8;
        const double proswa = tp + tn > 0 ? tp / (tp + tn) : 0.5;
        if (flrndm() < proswa) {
          // Exchange the two entries through the free place after the last product.
          move_product(1, nhadrn + 1);
          move_product(2, 1);
          move_product(nhadrn + 1, 2);
        }
        const double potdeu = edeunw - edeuor;
        g2.potinc += potdeu;
        rs.eres += potdeu;
        g2.vprwll += potdeu / 2, vtrwll += potdeu / 2;
        vprncl += potdeu / 2, vtrncl += potdeu / 2;
        umo2 = (rs.eres - rs.ptres) * (rs.eres + rs.ptres);
        umo = std::sqrt(std::max(0.0, umo2));
      }
    } else if (!fl.lpnncl(i) && jreso1 == -3) {
      flabrt("HDNCIN", " STOP:HDNCIN-JRESO1-DEUTERON");
    }
    bool lrshnc = false;
    npprod = nhadrn;
    lsppot = iotbef <= 0 && nhadrn <= 4 ? incpot.linedp : false;

    // Production point and decay paths of the resonances.
    if (jreso2 == 0) {
      hf.nreso1 = nhadrn;
      ximprd = 0.5 * (g.ximpcj(1, 2) + g2.ximptr);
      yimprd = 0.5 * (g.yimpcj(1, 2) + g2.yimptr);
      zimprd = 0.5 * (g.zimpcj(1, 2) + g2.zimptr);
      rimprd = std::sqrt(ximprd * ximprd + yimprd * yimprd + zimprd * zimprd);
      const double hx = ximprd - g.ximpcj(1, 2), hy = yimprd - g.yimpcj(1, 2),
                   hz = zimprd - g.zimpcj(1, 2);
      declen =
          jreso1 > 0 ? std::max(std::sqrt(hx * hx + hy * hy + hz * hz), 0.875 * pn.ftfrdc) : -1.0;
      taure1 = -1;
      isfprd = product_shell(rimprd);
      if (isfprd == 0) flabrt("HDNCIN", "HDNCIN_2000");
      rhoprd[0] = rhoprd[1] = 0;
      if (isfprd <= tb.mrsfbn(i)) {
        rhoprd[0] = pool(tb.isfrpt(i) + isfprd);
        rhoprd[1] = pool(tb.isfrnt(i) + isfprd);
      }
    } else {
      resonance_pair_formation(kprin, knucim, delre1, taure1, delre2, taure2);
    }
    nreso1 = hf.nreso1;

    // Rest frame of the struck nucleon and the projectile's direction in it.
    frame.set(part.am(knucim), ch.ehttrg(1), ch.phtrgx(1), ch.phtrgy(1), ch.phtrgz(1),
              part.am(kprin) + g2.ekewll, ptot[0], ptot[1], ptot[2]);

    // First pass over the products, from the last to the first.
    ileppr = inclpr = iancpr = ipiopr = ikaopr = ikbapr = ihyppr = iahypr = ichrmd = incpr1 = 0;
    bndsum = amoutg = amstgo = couout = 0;
    icmstg = ibmstg = nchre1 = nchre2 = 0;
    w.ekesum[0] = w.eksall[0] = w.ekencl[0] = 0;
    int kshlng = 0;
    double rndksl = 0;
    iccu = part.ich(kprin) + part.ich(knucim);
    ibbu = part.ibar(kprin) + part.ibar(knucim);
    for (int nh = nhadrn, jp = 1; nh >= 1; --nh, ++jp) {
      int k = np.nrenu(nh);
      int jptype = hadron_type(k);
      w.imotrs[jp] = np.ichnnu(3, nh);
      if (jptype == -4) {
        // Neutral kaons of definite strangeness, one kaon and one antikaon per pair.
        k = definite_neutral_kaon(kshlng, rndksl);
        np.nrenu(nh) = k;
        jptype = hadron_type(k);
      }
      const double am = part.am(k);
      amoutg += am;
      iccu -= part.ich(k);
      ibbu -= part.ibar(k);
      issu -= quark_flavour_count(k);
      const int kp = ++pn.npnuc;
      pn.kpnucl(kp) = k;
      pn.krfnuc(kp) = krflin + 1;
      pn.kionpr(kp) = pn.krsnce(kp) = 0;
      pn.ennuc(kp) = np.hepnu(nh);
      pn.pxnucl(kp) = np.pxnu(nh), pn.pynucl(kp) = np.pynu(nh), pn.pznucl(kp) = np.pznu(nh);
      w.ptttra[kp] = frame.across(np.hepnu(nh), np.pxnu(nh), np.pynu(nh), np.pznu(nh));
      int s = isfprd;
      bool second = false;
      if (jreso2 != 0) {
        second = jp > nreso1;
        s = second ? isftar : g3.isfcol;
      }
      w.vcousc[jp] = -part.ich(k) * vc(s);
      (second ? nchre2 : nchre1) += std::abs(part.ich(k));
      couout += w.vcousc[jp];
      const double tk = pn.ennuc(kp) - am;
      auto both = [&] {
        w.ekesum[jp] = w.ekesum[jp - 1] + tk;
        w.eksall[jp] = w.eksall[jp - 1] + tk;
      };
      auto heavy = [&] {
        icmstg += part.ich(k), ibmstg += part.ibar(k);
        amstgo += am;
      };
      auto slow = [&] {
        lrshnc = tk < std::max(w.vcousc[jp] + 0.003, 0.01) ? !fl.lpnncl(i) : false;
      };
      if (jptype == 0 || (jptype >= 12 && jptype <= 22)) {
        ++(jptype == 0 ? ileppr : ichrmd);
        w.ekesum[jp] = w.ekesum[jp - 1];
        w.eksall[jp] = w.eksall[jp - 1] + tk;
        heavy();
      } else if (jptype == 1) {
        ++inclpr;
        both();
        w.ekencl[inclpr] = w.ekencl[inclpr - 1] + tk;
        bndsum += g.bnenrg(k / 8 + 1, i);
        if (lsppot && inclpr <= 4) npncpr[inclpr] = kp;
        if (jp <= nreso1) incpr1 = inclpr;
      } else if (jptype == 2) {
        ++iancpr;
        both();
        lrshnc = tk < 5e-16;
      } else if (jptype == 3) {
        ++ipiopr;
        both();
      } else if (jptype == 4 || jptype == -4) {
        ++ikaopr;
        both();
        heavy();
      } else if (jptype == 5 || jptype == -5) {
        ++ikbapr;
        both();
        slow();
      } else if (jptype <= 8) {
        ++ihyppr;
        both();
        heavy();
        slow();
      } else if (jptype <= 11) {
        ++iahypr;
        both();
        heavy();
        slow();
      } else {
        flabrt("HDNCIN", "UNKNOWN JPTYPE");
      }
    }

    // Coulomb energy carried out against the Coulomb energy carried in.
    if (lsaloc && std::fabs(couout - couinc) > 5e-16) {
      const double dc = couout - couinc;
      if (nchre1 + nchre2 < 1) {
        vprncl -= dc / 2, vtrncl -= dc / 2;
        g2.potinc -= dc;
        couinc = couout;
      } else {
        for (int kp = npncld + 1; kp <= pn.npnuc; ++kp)
          w.vcousc[kp - npncld] += std::abs(part.ich(pn.kpnucl(kp))) * (-dc) / (nchre1 + nchre2);
      }
    }

    // First collision: the residual nucleus must still fit under the available mass.
    efabex = 0;
    if (nucgii.nuscin(i) < 1 && !fl.lpnncl(i)) {
      const int iaaft = part.ibar(kprin) + rs.ibtar - ibmstg;
      int izaft = part.ich(kprin) + rs.ichtar - icmstg;
      double amst = amstgo;
      if (iaaft < izaft) {
        amst += (izaft - iaaft) * part.am(13);
        izaft = iaaft;
      } else if (izaft < 0) {
        amst += (-izaft) * part.am(14);
        izaft = 0;
      }
      int izz0 = 0;
      const double amnaft = iaaft * amu_res + 0.001 * exmsaz(iaaft, izaft, true, izz0);
      const double umomin = amnaft + amst + 0.005 * flrndm();
      if (umomin >= cmblnc.umoini) {
        lrshnc = true;
      } else {
        efabex = std::max(0.0, umomin - cmblnc.umoini + 0.005);
      }
    }
    if (!lrshnc) break;
    pn.npnuc = npncld;
    issu = issusv;
    umo = umo0, umo2 = umo20;
    rs.eres = eres0, rs.pxres = pxres0, rs.pyres = pyres0, rs.pzres = pzres0, rs.ptres = ptres0;
    g2.potinc = potin0, couinc = couin0;
    g2.vprwll = vprwl0, vtrwll = vtrwl0, vprncl = vprnc0, vtrncl = vtrnc0;
  }
  (void)umo;
  if ((issu != 0 && !parevt.lchdcr) || iccu != 0 || ibbu != 0) {
    for (int u : {iounit::lunout, iounit::lunerr})
      rt::write_l(u, " *** Hdncin: Issu,Iccu,Ibbu", issu, iccu, ibbu);
  }

  // Special sharing of the wells in events of nucleons and pions only.
  double vncre1 = 0, vncre2 = 0, vpire1 = 0, vncrpr = 0, vncrtr = 0;
  if (lsppot) lsppot = ipibef + npprod - 2 == ipiopr && inclpr == npprod - ipiopr && inclpr >= 1;
  if (lsppot) {
    const double r = flrndm();
    const double tbar = w.ekencl[inclpr] / inclpr;
    double prbspt = std::exp(-(tbar / 1.5) * (tbar / 1.5) / 2);
    if (r >= prbspt) {
      lsppot = false;
      vexfrm = 0;
    } else if (kitedv > 0) {
      const double rr = r / prbspt;
      prbspt = std::exp(-tbar * tbar / 2);
      if (rr >= prbspt) {
        kitedv = 0;
        vexfrm = vexfpr = vexftr = 0;
      }
    }
  }
  if (!lsppot) {
    kitedv = 0;
    efabpr = efabtr = -1e30;
    vncrpr = vncrtr = 0;
    vexfpr = vexftr = 0;
  } else {
    const double wp0 = lsaloc ? vprncl : g2.vprwll;
    if (ipibef < 1) {
      vncre1 = wp0, vpire1 = 0;
    } else {
      vpire1 = wp0, vncre1 = 0;
    }
    const double u = lsaloc ? vtrncl : vtrwll;
    bool ltrrs2 = false;
    if (jreso2 != 0) {
      vncre2 = u - vexfrm;
      ltrrs2 = ldeutr || (ibablt(jreso2) > 0 && (hf.cmszrj(2) < -5e-16 || part.ibar(kprin) < 1));
    } else {
      vncre1 += u - vexfrm;
      vncre2 = 0;
    }
    if (kitedv < 1) {
      efabpr = efabtr = -1e30;
      vncrpr = vncre1, vncrtr = vncre2;
      vexfpr = vexftr = 0;
    } else if (ipibef >= 1) {
      efabpr = efabtr = -1e30;
      vncrpr = 0, vncrtr = jreso2 != 0 ? vncre2 : vncre1;
      vexfpr = 0, vexftr = vexfrm;
    } else {
      // Exchange potential between the projectile-like and the target-like nucleon, found by
      // iterating their absolute energies and the shares of the wells.
      const bool two = jreso2 != 0;
      int jppr = 1, jptr = 2;
      double efabsm = 0, efabdf = 0, dffvnc = 0, dffvex = 0, ss = 0;
      const double btr = g.bnenrg(itfrmi, i);
      if (two) {
        vncrpr = vncre1 - vnat00, vncrtr = vncre2 - vnat00;
        dffvnc = vncrtr - vncrpr;
        efabsm = w.ekencl[inclpr] - vncre1 - vncre2 - vexfrm + bnprin + btr;
        efabdf = w.ekencl[inclpr] - 2 * w.ekencl[1] - dffvnc - bnprin + btr;
        ss = vncre1 + vncre2 - 2 * vnat00;
      } else {
        double ekenpr = w.ekencl[1];
        if (!(w.ekencl[1] > 0.5 * w.ekencl[inclpr])) {
          jppr = 2, jptr = 1;
          ekenpr = w.ekencl[inclpr] - w.ekencl[1];
        }
        efabdf = w.ekencl[inclpr] - 2 * ekenpr - bnprin + btr;
        efabsm = w.ekencl[inclpr] - vncre1 - vexfrm + bnprin + btr;
        dffvnc = 0;
        vncrpr = vncrtr = vncre1 / 2 - vnat00;
        ss = vncre1 - 2 * vnat00;
      }
      const int kp1 = npncpr[two ? 1 : jppr], kp2 = npncpr[two ? 2 : jptr];
      if (lsaloc) {
        if (kp1 > 0 && pn.kpnucl(kp1) == 1) {
          efabsm -= w.vcousc[kp1 - npncld];
          efabdf += w.vcousc[kp1 - npncld];
        }
        if (kp2 > 0 && pn.kpnucl(kp2) == 1) {
          efabsm -= w.vcousc[kp2 - npncld];
          efabdf -= w.vcousc[kp2 - npncld];
        }
      }
      dffvex = 0;
      double d = 0;
      auto shares = [&](double dd, double& wp, double& wt) {
        wp = ((efabsm - dd) / 2 - efabti) * dwdebf + weitrg;
        wt = ((efabsm + dd) / 2 - efabti) * dwdebf + weitrg;
      };
      for (int niter = 1; niter <= 4; ++niter) {
        efabpr = (efabsm - efabdf) / 2;
        efabtr = (efabsm + efabdf) / 2;
        double a = 0, b = 0;
        if (two) {
          a = vexfnn(!ltrrs2, nitedv, efabpr, efabpi, efabti, vexfrm, vexmns);
          b = vexfnn(ltrrs2, nitedv, efabtr, efabpi, efabti, vexfrm, vexmns);
        } else {
          a = vexfnn(efabpr <= efabtr, nitedv, efabpr, efabpi, efabti, vexfrm, vexmns);
          b = vexfnn(efabpr > efabtr, nitedv, efabtr, efabpi, efabti, vexfrm, vexmns);
        }
        if (std::fabs(a + b) > 1e-30) {
          const double f = vexfrm / (a + b);
          vexfpr = a * f, vexftr = b * f;
        } else {
          vexfpr = a, vexftr = b;
        }
        d = efabdf - vexftr + vexfpr + dffvex;
        dffvex = vexftr - vexfpr;
        double wp = 0, wt = 0;
        shares(d, wp, wt);
        const double eratio = wp + wt != 0 ? 1 / (wp + wt) : 0.0;
        vncrpr = wp * eratio * ss;
        vncrtr = wt * eratio * ss;
        efabdf = d - vncrtr + vncrpr + dffvnc;
        dffvnc = vncrtr - vncrpr;
      }
      double wp = 0, wt = 0;
      shares(d, wp, wt);
      const double sw = wp + wt != 0 ? ss / (wp + wt) : 0.0;
      vncrpr = wp * sw + vnat00;
      vncrtr = wt * sw + vnat00;
      efabpr = (efabsm - efabdf) / 2;
      efabtr = (efabsm + efabdf) / 2;
      if (!two && jppr != 1) {
        std::swap(efabpr, efabtr);
        std::swap(vexfpr, vexftr);
        std::swap(vncrpr, vncrtr);
      }
    }
  }

  // Share of the remaining potential energy by kinetic energy.
  const double bndinc = g.bnenrg(itfrmi, i) + bnprin;
  const double bnddec = bndsum - bndinc;
  g2.potinc += bnddec;
  bool lvpall = false;
  const double potfac =
      potential_share(g2.potinc, w.ekesum[npprod], w.eksall[npprod], npprod == ileppr + ichrmd,
                      "HDNCIN", "NPPROD != ILEPPR+ICHRMD, EKESUM=0", lvpall);

  // Placement of each product and its own potential.
  const ProductLimits limits{emnabc, efanmx, efpimn, efmsmn, efhymn, efahmn, efabex};
  g2.potout = 0;
  couout = 0;
  for (int kp = npncld + 1; kp <= pn.npnuc; ++kp) {
    const int jp = kp - npncld;
    const int code = pn.kpnucl(kp);
    const int jptype = hadron_type(code);
    const double m = part.am(code);
    pn.pnucl(kp) = std::hypot(pn.pxnucl(kp), pn.pynucl(kp), pn.pznucl(kp));
    const double pmod = pn.pnucl(kp);
    if (jreso2 == 0) {
      pn.isfnuc(kp) = isfprd;
      pn.xstnuc(kp) = ximprd, pn.ystnuc(kp) = yimprd, pn.zstnuc(kp) = zimprd;
      pn.rstnuc(kp) = rimprd;
      pn.rhnucl(kp, 1) = rhoprd[0], pn.rhnucl(kp, 2) = rhoprd[1];
      w.decfre[jp] = declen;
      w.taucms[jp] = -1;
    } else {
      const bool first = jp <= nreso1;
      isfprd = place_pair_product(kp, first, 2, first ? delre1 : delre2, first ? taure1 : taure2, m,
                                  pmod, w.decfre[jp], w.taucms[jp]);
    }
    const double vcolcl = vc(isfprd);
    const ShellDensities dens = shell_densities(isfprd, mv);
    const double c = lsaloc ? w.vcousc[jp] : 0.0;
    double e = pn.ennuc(kp);
    const bool rescale = !(jptype == 0 || jptype >= 12) || lvpall;
    if (jptype == 0 || jptype >= 12) {
      if (lvpall) e -= (e - m) * potfac;
      if (light_product(kp, e, m, vcolcl, lsaloc, w.vcousc[jp], couout)) return reject();
      pn.bstnuc(kp) = 0;
    } else if (jptype == 1) {
      const int inchlp = code / 8 + 1;
      const double bn = g.bnenrg(inchlp, i);
      double ep = 0;
      if (!lsppot) {
        ep = e - (e - m) * potfac;
      } else if (jp > nreso1) {
        ep = e - vncrtr - vexftr + g.bnenrg(itfrmi, i) - bn;
        vexftr = 0;
      } else if (jreso2 != 0) {
        ep = e - vncrpr - vexfpr + bnprin - bn;
        vexfpr = 0;
      } else {
        double weight = 0, vncrcr = 0, vexfcr = 0;
        if (kitedv < 1) {
          weight = w.ekencl[inclpr] > 0 ? (e - m) / w.ekencl[inclpr] : 0.0;
          vncrcr = vncre1 * weight;
        } else {
          if (kp == npncpr[inclpr]) {
            vexfcr = vexftr, vncrcr = vncrtr;
            vexftr = 0;
          } else if (kp == npncpr[1]) {
            vexfcr = vexfpr, vncrcr = vncrpr;
            vexfpr = 0;
          } else {
            flabrt("HDNCIN", "KP ???");
          }
          weight = std::fabs(vncre1) > 1e-6 ? vncrcr / vncre1 : 0.5;
        }
        ep = e - vncrcr - vexfcr - weight * bnddec;
      }
      pn.ennuc(kp) = ep;
      if (!nucleon_product(kp, inchlp, ep, m, c, bn, isfprd, vcolcl, g2.potout, couout))
        return reject();
      if (pn.ennuc(kp) <= m) return reject();
      pn.bstnuc(kp) = bn;
    } else {
      if (jptype == 3 && lsppot) {
        if (jp <= nreso1 && std::fabs(vpire1) > 5e-16) {
          const double den = w.ekesum[nreso1] - w.ekencl[incpr1];
          if (den > 0) e -= vpire1 * (e - m) / den;
        }
      } else {
        e -= (e - m) * potfac;
      }
      if (hadron_product(kp, code, jptype, m, e, c, dens, vcolcl, limits, lsaloc, w.vcousc[jp],
                         g2.potout, couout))
        return reject();
      pn.bstnuc(kp) = g.bnenrg(3, i);
    }
    if (rescale && pmod > 0) momentum_to_energy(kp, m, pmod);
  }

  // Quasi-elastic-only mode of the Glauber stage: the inelastic event is not used.
  if (fl.lqenly && ch.lglcur) {
    g.ntargt(i) = -10000;
    pn.npnuc = npncld;
    ltrnxt = true;
    return;
  }

  record_single_hole(ikpmx, lbimpc, icycl, nhole, -(1000 * kprin + knucim));
  g.amcrea(i) += amoutg - part.am(knucim) - part.am(kprin);

  // Formation times, correlation factors and bookkeeping of the new entries.
  const Cmsres& cr = cmsres;
  const double rhocmp = nucpot.rhoeff(1, 1) + nucpot.rhoeff(1, 2);
  const double rhonow =
      isftar >= 1 && isftar <= 100 ? nucpot.rhoeff(isftar, 1) + nucpot.rhoeff(isftar, 2) : 0.0;
  int itauld = -1;
  double pkptau = -1e30, ptrtau = -1e30;
  for (int kp = npncld + 1; kp <= pn.npnuc; ++kp) {
    const int ktau = kp - npncld;
    const int kpnuc = pn.kpnucl(kp);
    pn.xlcnuc(kp) = pn.xstnuc(kp), pn.ylcnuc(kp) = pn.ystnuc(kp), pn.zlcnuc(kp) = pn.zstnuc(kp);
    pn.slcnuc(kp) = knucim == 1 ? g2.sigmap : g2.sigman;
    pn.agenuc(kp) = nucgii.agexin(nucgii.nuscin(i), i);
    const double harcor = rnccrr(kpnuc, rhonow, rhocmp, 0, false);
    double amkp = part.am(kpnuc);
    const int jmot = w.imotrs[ktau];
    int kprnuc = kpnuc;
    bool own = true;
    if (jmot > 0 && jmot <= 800 && fl.lresft) {
      const int itau = 1000 * jmot;
      amkp = cr.amr(jmot);
      if (std::fabs(cr.amr(jmot) - part.am(kpnuc)) >= 2e-15 * cr.amr(jmot)) {
        own = false;
        if (itau == itauld) {
          kprnuc = -kpnuc;
        } else {
          const double p[3] = {cr.pxr(jmot), cr.pyr(jmot), cr.pzr(jmot)};
          pkptau = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
          ptrtau = frame.across(cr.her(jmot), p[0], p[1], p[2]);
          itauld = itau;
          kprnuc = kpnuc;
        }
      } else {
        amkp = part.am(kpnuc);
        pkptau = pn.pnucl(kp);
        ptrtau = w.ptttra[kp];
        kprnuc = itau == itauld ? -kpnuc : kpnuc;
        itauld = itau;
      }
    }
    if (own && !(jmot > 0 && jmot <= 800 && fl.lresft)) {
      const int itau = 1;
      pkptau = pn.pnucl(kp);
      ptrtau = w.ptttra[kp];
      if (itau == itauld) {
        kprnuc = -kpnuc;
      } else {
        kprnuc = kpnuc;
        itauld = itau;
      }
    }
    product_formation(kp, kprnuc, amkp, rhonow, pkptau, ptrtau, w.taucms[ktau], w.decfre[ktau],
                      itfrmi, harcor);
  }

  const double t5[5] = {-1e30, -1e30, -1e30, -1e30, -1e30};
  finish_collision(icycl, nhole, nprot, nneut, npro0, nneu0, lbimpc, ltrnxt, isfsav, 0, 0, 0, 0,
                   t5);
}

} // namespace voran
