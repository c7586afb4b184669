// Inelastic collision of a cascade hadron with several nucleons of the cascade nucleus at once
// (the Glauber stage): one hadron-nucleon event is made for the whole system, every product
// belongs to the struck nucleon whose chain made it and starts at that nucleon's point, the
// potential energy of all participants is shared among the products, and a product refused
// with a struck nucleon other than the first makes the collision again without that nucleon.
#include <algorithm>
#include <cmath>

#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/collision_helpers.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/glauber_collisions.hpp"
#include "cascade/hadron_nucleon_event.hpp"
#include "cascade/hadron_potentials.hpp"
#include "cascade/inelastic_products.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "nuclear/pion_potential.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/auxpar.hpp"
#include "records/chnglb.hpp"
#include "records/cmpisg.hpp"
#include "records/corinc.hpp"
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

constexpr int max_retries = 10; // event retries of one configuration

constexpr int mt = 261;              // struck nucleons
constexpr int mp = Nucpar::mxnu;     // products
constexpr int ml = parnucdim::mxnuc; // list entries

// Working state of one collision, per struck nucleon, per product and per list entry.
struct Work {
  int itfrmi[mt + 1], isfprd[mt + 1];
  double vctrgi[mt + 1], vtrwll[mt + 1], vtrncl[mt + 1], vtrwl0[mt + 1], vtrnc0[mt + 1];
  double ximprd[mt + 1], yimprd[mt + 1], zimprd[mt + 1], rimprd[mt + 1], rhoprd[2][mt + 1];
  NucleonFrame frame[mt + 1];
  int itrghd[mp + 1], imotrs[mp + 1];
  double vcousc[mp + 1], ekesum[mp + 1], eksall[mp + 1], ekencl[mp + 1], decfre[mp + 1],
      taucms[mp + 1];
  double ptttra[ml + 1];
};
Work w;

} // namespace

void hdncgl(int& ikpmx, int& krflin, double /*wee*/, double& erecmn, bool& lbimpc, int& icycl,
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
  const int npncld = pn.npnuc;
  const int isfsav = g3.isfcol;
  const double efpimn0 = -1e30;
  double efanmx = 1e30, emnabc = 0.005, efmsmn = 0, efhymn = 0, efahmn = 0;
  {
    const int kncusd = g.knucij(1, i);
    int nproac = 0, nneuac = 0;
    nnucac(nproac, nneuac, &kncusd, 1, emnabc, efmsmn, efhymn, efahmn);
  }
  const double efpimn = std::max(efpimn0, efmsmn);
  erecmn = 0;
  if (!fl.linels) flabrt("HDNCGL", "STOP:HDNCGL-NOT-LINELS");
  fl.linels = false;
  if (ch.nhttrg != g.ntargt(i)) flabrt("HDNCGL", "STOP:NTARGT.NE.NHTTRG");
  const int kprin = g3.kprin;
  const int kprtyp = hadron_type(kprin);
  const double bnprin = kprtyp == 1 ? g.bnenrg(kprin / 8 + 1, i) : 0.0;
  if (lbimpc) {
    const int nt = g.ntargt(i);
    double rho = g2.rhoimt, ekf = std::max(0.0, g.ekfpro(i));
    for (int j = 1; j <= nt; ++j) rho += g.rhoimj(j, i), ekf += g.ekfimj(j, i);
    g2.rhomem = rho / (nt + 1);
    g2.ekfmem = ekf / (nt + 1);
  }
  // Several struck nucleons: no exchange potential, Coulomb energies apart only by option.
  const bool lsaloc = incpot.lsacou;

  const int mv = tb.mvsfbn(i);
  auto pool = [](int wd) { return pool_double(wd); };
  auto vc = [&](int s) { return pool(tb.isfcot(i) + s); };
  auto rin = [&](int s) { return pool(tb.isfrat(i) + s - 1); }; // inner radius of shell s
  auto dens = [&](int k, int s) {
    return s >= 1 && s <= tb.mrsfbn(i) ? pool((k == 1 ? tb.isfrpt(i) : tb.isfrnt(i)) + s) : 0.0;
  };
  const double vcprji = -part.ich(kprin) * vc(g3.isfcol);
  double vprncl = g2.vprwll - vcprji;
  const double vprwl0 = g2.vprwll, vprnc0 = vprncl;
  auto reject = [&] {
    pn.npnuc = npncld;
    ltrnxt = true;
  };

  for (;;) { // configuration retry: one struck nucleon fewer each time
    const int nhttrg = ch.nhttrg;
    if (nhttrg > mt - 1) flabrt("HDNCGL", "TOO MANY STRUCK NUCLEONS (CHNGLB)");
    double bndinc = bnprin;
    double couinc = 0;
    if (lsaloc) {
      g2.potinc = vprncl;
      couinc = vcprji;
    } else {
      g2.potinc = g2.vprwll;
    }
    rs.ptres = std::sqrt(rs.ptres2);
    const int issusv0 = quark_flavour_count(kprin);
    int iccusv = part.ich(kprin), ibbusv = part.ibar(kprin);

    ch.nhtprj = 1;
    ch.ihtprj(1) = kprin;
    ch.ehtprj(1) = part.am(kprin) + g2.ekewll;
    ch.phprjx(1) = g2.pxproj, ch.phprjy(1) = g2.pyproj, ch.phprjz(1) = g2.pzproj;
    ch.rhprjp(1) = g3.rhonct(1), ch.rhprjn(1) = g3.rhonct(2);

    const bool shifted = incpot.lrhfl2(i) || incpot.lrhfl1(i);
    const double xd = g2.ximptr - g.ximpcj(1, i), yd = g2.yimptr - g.yimpcj(1, i),
                 zd = g2.zimptr - g.zimpcj(1, i);
    for (int it = 1; it <= nhttrg; ++it) {
      const int k = g.knucij(it, i);
      iccusv += part.ich(k), ibbusv += part.ibar(k);
      const int kind = k / 8 + 1;
      w.itfrmi[it] = kind;
      bndinc += g.bnenrg(kind, i);
      const int st = g.isftaj(it, i);
      const double vcoloc = vc(st);
      w.vctrgi[it] = k == 1 ? -vcoloc : 0.0;
      w.vtrwll[it] = g.ekfexj(it, i) - vponuc(kind, nucpot.efabun(it, i), g.ekfimj(it, i), vcoloc,
                                              pool(tb.isfvet(i) + (kind - 1) * mv + st));
      w.vtrncl[it] = w.vtrwll[it] - w.vctrgi[it];
      if (lsaloc) {
        couinc += w.vctrgi[it];
        g2.potinc += w.vtrncl[it];
      } else {
        g2.potinc += w.vtrwll[it];
      }
      if (shifted) {
        double x = g.ximpcj(it, i) + 0.5 * xd, y = g.yimpcj(it, i) + 0.5 * yd,
               z = g.zimpcj(it, i) + 0.5 * zd;
        double r = std::sqrt(x * x + y * y + z * z);
        const double rmax = rin(mv + 1);
        int s = 0;
        if (r >= rmax) {
          const double f = 0.999999999999999 * rmax / r;
          x *= f, y *= f, z *= f;
          r = 0.999999999999999 * rmax;
          s = mv;
        } else {
          for (int ss = mv; ss >= 1; --ss)
            if (r >= rin(ss)) {
              s = ss;
              break;
            }
          if (s == 0) flabrt("HDNCGL", "1200");
        }
        w.ximprd[it] = x, w.yimprd[it] = y, w.zimprd[it] = z, w.rimprd[it] = r;
        w.isfprd[it] = s;
        w.rhoprd[0][it] = dens(1, s), w.rhoprd[1][it] = dens(2, s);
      } else {
        w.ximprd[it] = g.ximpcj(it, i), w.yimprd[it] = g.yimpcj(it, i);
        w.zimprd[it] = g.zimpcj(it, i), w.rimprd[it] = g.rimpcj(it, i);
        w.isfprd[it] = st;
        w.rhoprd[0][it] = g.rhoncj(1, it, i), w.rhoprd[1][it] = g.rhoncj(2, it, i);
      }
      ch.ihttrg(it) = k;
      ch.ehttrg(it) = part.am(k) + g.ekferj(it, i);
      ch.phtrgx(it) = g.pxferj(it, i), ch.phtrgy(it) = g.pyferj(it, i);
      ch.phtrgz(it) = g.pzferj(it, i);
      ch.rhtrgp(it) = g.rhoncj(1, it, i), ch.rhtrgn(it) = g.rhoncj(2, it, i);
    }
    const double eres0 = rs.eres, pxres0 = rs.pxres, pyres0 = rs.pyres, pzres0 = rs.pzres,
                 ptres0 = rs.ptres, potin0 = g2.potinc, couin0 = couinc;
    for (int it = 1; it <= nhttrg; ++it) w.vtrwl0[it] = w.vtrwll[it], w.vtrnc0[it] = w.vtrncl[it];

    // Event generation and the first pass over the products.
    const int ipibef = kprtyp == 3 ? 1 : 0;
    const bool on_proton = g.knucij(1, i) == 1;
    const bool lchxch = (on_proton ? g3.sigmpc() : g3.sigmnc()) < 5e-16;
    const bool lstxch = (on_proton ? g3.sigmps() : g3.sigmns()) < 5e-16;
    const bool lannih = (on_proton ? g3.sigmph() : g3.sigmnh()) < 5e-16;
    int nhadrn = 0, npprod = 0, jreso2 = 0, nreso1 = 0, issu = 0, iccu = 0, ibbu = 0;
    int ileppr = 0, inclpr = 0, ipiopr = 0, ichrmd = 0, ihvfrg = 0, nchre1 = 0, nchre2 = 0;
    double bndsum = 0, amoutg = 0, couout = 0;
    double delre1 = -1, delre2 = -1, taure1 = -1, taure2 = -1;
    bool lchrek = false, accepted_event = false;
    for (int i1800 = 0;; ++i1800) {
      if (i1800 > max_retries) break;
      nhadrn = 0;
      const int ntrght = g.ntargt(i);
      corinc.nsea = ntrght - 1;
      hncnev(1, 1, 1, ntrght, lchxch, lstxch, lannih, false, nhadrn);
      // No channel of the generator was open: nothing is made, the system does not collide.
      if (nhadrn < 1) return reject();
      if (cascade_list_full("HDNCGL", npncld + nhadrn - pn.npnuc)) return reject();
      bool lrshnc = false;
      npprod = nhadrn;
      jreso2 = hf.jresoj(2);
      if (jreso2 != 0 && nhttrg != 1) flabrt("HDNCGL", "NHTTRG .NE. 1 .AND. JRESO2 > 0");
      if (jreso2 != 0) {
        // A resonance pair on the one struck nucleon left: decay data as the single collision.
        resonance_pair_formation(kprin, g.knucij(1, i), delre1, taure1, delre2, taure2);
      } else {
        hf.nreso1 = nhadrn;
        // The first struck nucleon's products start halfway between it and the projectile.
        const double x = 0.5 * (g2.ximptr + g.ximpcj(1, i)), y = 0.5 * (g2.yimptr + g.yimpcj(1, i)),
                     z = 0.5 * (g2.zimptr + g.zimpcj(1, i));
        const double r = std::sqrt(x * x + y * y + z * z);
        w.ximprd[1] = x, w.yimprd[1] = y, w.zimprd[1] = z, w.rimprd[1] = r;
        delre1 = taure1 = -1;
        const int s = product_shell(r);
        if (s == 0) flabrt("HDNCGL", "HDNCGL_2000");
        w.isfprd[1] = s;
        w.rhoprd[0][1] = dens(1, s), w.rhoprd[1][1] = dens(2, s);
      }
      nreso1 = hf.nreso1;
      lchrek = true;
      for (int j = 1; j <= nhadrn; ++j) {
        const int t = hadron_type(np.nrenu(j));
        if (!(t == 0 || (t >= 12 && t <= 22))) lchrek = false;
      }
      ileppr = inclpr = ipiopr = ichrmd = ihvfrg = nchre1 = nchre2 = 0;
      bndsum = amoutg = couout = 0;
      w.ekesum[0] = w.eksall[0] = w.ekencl[0] = 0;
      issu = issusv0, iccu = iccusv, ibbu = ibbusv;
      int kshlng = 0;
      double rndksl = 0;
      for (int nh = nhadrn, jp = 1; nh >= 1; --nh, ++jp) {
        int it = 0;
        for (int t = 1; t <= nhttrg; ++t)
          if (ch.nhtrpr(1, t, 1) <= nh && nh <= ch.nhtrpr(2, t, 1)) {
            it = t;
            break;
          }
        if (it == 0) flabrt("HDNCGL", "STOP:2400");
        w.itrghd[jp] = it;
        w.imotrs[jp] = np.ichnnu(3, nh);
        // Rest frame of the owner and the projectile's direction in it.
        w.frame[it].set(part.am(g.knucij(it, i)), ch.ehttrg(it), ch.phtrgx(it), ch.phtrgy(it),
                        ch.phtrgz(it), ch.ehtcll(it) - ch.ehttrg(it), ch.phtclx(it) - ch.phtrgx(it),
                        ch.phtcly(it) - ch.phtrgy(it), ch.phtclz(it) - ch.phtrgz(it));
        int k = np.nrenu(nh);
        int jptype = hadron_type(k);
        if (jptype == -4) {
          k = definite_neutral_kaon(kshlng, rndksl);
          np.nrenu(nh) = k;
          jptype = hadron_type(k);
        }
        const double am = part.am(k);
        amoutg += am;
        iccu -= part.ich(k);
        ibbu -= part.ibar(k);
        if (k != -3) issu -= quark_flavour_count(k);
        const int kp = ++pn.npnuc;
        pn.kpnucl(kp) = k;
        pn.krsnce(kp) = pn.kionpr(kp) = 0;
        pn.krfnuc(kp) = krflin + 1;
        pn.ennuc(kp) = np.hepnu(nh);
        pn.pxnucl(kp) = np.pxnu(nh), pn.pynucl(kp) = np.pynu(nh), pn.pznucl(kp) = np.pznu(nh);
        w.ptttra[kp] = w.frame[it].across(np.hepnu(nh), np.pxnu(nh), np.pynu(nh), np.pznu(nh));
        if (jreso2 != 0) {
          if (it != 1) flabrt("HDNCGL", "ITRGHD(JP) .NE. 1 JRESO2 > 0");
          const bool second = jp > nreso1;
          w.vcousc[jp] = -part.ich(k) * vc(second ? g.isftaj(1, i) : g3.isfcol);
          (second ? nchre2 : nchre1) += std::abs(part.ich(k));
        } else {
          w.vcousc[jp] = -part.ich(k) * vc(w.isfprd[it]);
          nchre1 += std::abs(part.ich(k));
        }
        couout += w.vcousc[jp];
        const double tk = pn.ennuc(kp) - am;
        w.eksall[jp] = w.eksall[jp - 1] + tk;
        w.ekesum[jp] = w.ekesum[jp - 1] + tk;
        auto slow = [&] {
          lrshnc = tk < std::max(w.vcousc[jp] + 0.003, 0.01) ? !fl.lpnncl(i) : false;
        };
        if (jptype == 0) {
          ++ileppr;
          w.ekesum[jp] = w.ekesum[jp - 1];
        } else if (jptype == 1) {
          ++inclpr;
          w.ekencl[inclpr] = w.ekencl[inclpr - 1] + tk;
          bndsum += g.bnenrg(k / 8 + 1, i);
        } else if (jptype == 2) {
          lrshnc = tk < 5e-16;
        } else if (jptype == 3) {
          ++ipiopr;
        } else if (jptype == 4 || jptype == -4) {
        } else if (jptype == 5 || jptype == -5) {
          slow();
        } else if (jptype <= -20) {
          ++ihvfrg;
          lrshnc = !fl.lpnncl(i);
        } else if (jptype <= 11) {
          slow();
        } else if (jptype <= 22) {
          ++ichrmd;
          if (!lchrek) w.ekesum[jp] = w.ekesum[jp - 1];
        } else {
          flabrt("HDNCGL", "UNKNOWN JPTYPE");
        }
      }
      // Coulomb energy carried out against the Coulomb energy carried in.
      if (lsaloc && std::fabs(couout - couinc) > 5e-16) {
        const double dc = couout - couinc;
        if (nchre1 + nchre2 > 0) {
          for (int kp = npncld + 1; kp <= pn.npnuc; ++kp)
            w.vcousc[kp - npncld] += std::abs(part.ich(pn.kpnucl(kp))) * (-dc) / (nchre1 + nchre2);
        } else {
          const double h = dc / (nhttrg + 1);
          vprncl -= h;
          for (int it = 1; it <= nhttrg; ++it) w.vtrncl[it] -= h;
          g2.potinc -= dc;
          couinc = couout;
        }
      }
      if (!lrshnc) {
        accepted_event = true;
        break;
      }
      pn.npnuc = npncld;
      rs.eres = eres0, rs.pxres = pxres0, rs.pyres = pyres0, rs.pzres = pzres0, rs.ptres = ptres0;
      g2.potinc = potin0, couinc = couin0;
      g2.vprwll = vprwl0, vprncl = vprnc0;
      for (int it = 1; it <= nhttrg; ++it) w.vtrncl[it] = w.vtrnc0[it], w.vtrwll[it] = w.vtrwl0[it];
    }
    // Eleven events refused in a row: the collision is refused.
    if (!accepted_event) return reject();
    (void)ipibef;
    (void)ipiopr;
    (void)couin0;
    if ((issu != 0 && !parevt.lchdcr) || iccu != 0 || ibbu != 0) {
      for (int u : {iounit::lunout, iounit::lunerr})
        rt::write_l(u, " *** Hdncgl: Issu,Iccu,Ibbu", issu, iccu, ibbu);
    }

    // Share of the potential energy by kinetic energy.
    const double bnddec = bndsum - bndinc;
    g2.potinc += bnddec;
    bool lvpall = false;
    const double potfac =
        potential_share(g2.potinc, w.ekesum[npprod], w.eksall[npprod], npprod == ileppr + ichrmd,
                        "HDNCGL", "NPPROD != ILEPPR+ICHRMD, EKESUM=0", lvpall);
    g2.potout = 0;
    couout = 0;

    // Placement and acceptance of each product at its struck nucleon's point.
    const ProductLimits limits{emnabc, efanmx, efpimn, efmsmn, efhymn, efahmn, 0.0};
    int ipauli = 0;
    for (int kp = npncld + 1; kp <= pn.npnuc && ipauli == 0; ++kp) {
      const int jp = kp - npncld;
      const int it = w.itrghd[jp];
      const int code = pn.kpnucl(kp);
      const int jptype = hadron_type(code);
      const double m = part.am(code);
      pn.pnucl(kp) = std::hypot(pn.pxnucl(kp), pn.pynucl(kp), pn.pznucl(kp));
      const double pmod = pn.pnucl(kp);
      int s = w.isfprd[it];
      if (jreso2 == 0) {
        pn.isfnuc(kp) = s;
        pn.xstnuc(kp) = w.ximprd[it], pn.ystnuc(kp) = w.yimprd[it], pn.zstnuc(kp) = w.zimprd[it];
        pn.rstnuc(kp) = w.rimprd[it];
        pn.rhnucl(kp, 1) = w.rhoprd[0][it], pn.rhnucl(kp, 2) = w.rhoprd[1][it];
        w.decfre[jp] = -1;
        w.taucms[jp] = -1;
      } else {
        const bool first = jp <= nreso1;
        s = place_pair_product(kp, first, i, first ? delre1 : delre2, first ? taure1 : taure2, m,
                               pmod, w.decfre[jp], w.taucms[jp]);
      }
      const double vcolcl = vc(s);
      const ShellDensities dens_s = shell_densities(s, mv);
      const double c = lsaloc ? w.vcousc[jp] : 0.0;
      double e = pn.ennuc(kp);
      const bool nonhadron = jptype == 0 || (jptype >= 12 && jptype <= 22);
      const bool lowered = lvpall || (jptype >= 12 && lchrek);
      bool refused = false;
      if (nonhadron) {
        if (lowered) e -= (e - m) * potfac;
        refused = light_product(kp, e, m, vcolcl, lsaloc, w.vcousc[jp], couout);
        pn.bstnuc(kp) = 0;
      } else if (jptype == 1) {
        const int inchlp = code / 8 + 1;
        const double bn = g.bnenrg(inchlp, i);
        const double ep = e - (e - m) * potfac;
        if (!nucleon_product(kp, inchlp, ep, m, c, bn, s, vcolcl, g2.potout, couout)) {
          refused = true;
        } else {
          refused = pn.ennuc(kp) <= m;
          pn.bstnuc(kp) = bn;
        }
      } else {
        e -= (e - m) * potfac;
        refused = hadron_product(kp, code, jptype, m, e, c, dens_s, vcolcl, limits, lsaloc,
                                 w.vcousc[jp], g2.potout, couout);
        pn.bstnuc(kp) = g.bnenrg(3, i);
      }
      if (refused) {
        ipauli = it;
        break;
      }
      if ((!nonhadron || lowered) && pmod > 0) momentum_to_energy(kp, m, pmod);
    }
    if (ipauli > 1) {
      // The refused product belongs to a struck nucleon other than the first: that nucleon
      // leaves the configuration and the collision is made again with the others.
      rs.eres = eres0, rs.pxres = pxres0, rs.pyres = pyres0, rs.pzres = pzres0;
      g2.vprwll = vprwl0, vprncl = vprnc0;
      shftcl(ipauli, 1, true);
      pn.npnuc = npncld;
      continue;
    }
    if (ipauli == 1) return reject();

    // Quasi-elastic-only mode: the event is not used.
    if (fl.lqenly && ch.lglcur) {
      g.ntargt(i) = -10000;
      pn.npnuc = npncld;
      ltrnxt = true;
      return;
    }

    // One composite hole entry for all struck nucleons.
    Nucgii& h = nucgii;
    const int ntg = g.ntargt(i);
    if (h.nuscin(i) >= nucgiidim::mxscat) flabrt("NUCGII", "TOO MANY COLLISIONS (NUCGII)");
    if (h.nhlexp(i) + nhttrg > nucgiidim::mxhole) flabrt("NUCGII", "TOO MANY HOLES (NUCGII)");
    if (ntg > 31) flabrt("NUCGII", "TOO MANY NUCLEONS IN ONE HOLE ENTRY (NUCGII)");
    const int n = ++h.nuscin(i);
    h.nncexi(n, i) = ntg;
    for (int k = 1; k <= ntg; ++k) {
      h.ncexpi(k, n, i) = g.knucij(k, i);
      h.isexin(k, n, i) = g.isftaj(k, i);
      h.xexpin(k, n, i) = g.ximpcj(k, i), h.yexpin(k, n, i) = g.yimpcj(k, i);
      h.zexpin(k, n, i) = g.zimpcj(k, i);
    }
    h.agexin(n, i) = lbimpc ? g3.agepri : pn.agenuc(ikpmx);
    ++icycl;
    h.isctyp(n, i) = -(1000 * kprin + g.knucij(1, i));
    if (n == 1) h.iprtyp = h.isctyp(1, i);
    double rh1 = dens(1, g3.isfcol), rh2 = dens(2, g3.isfcol);
    double ekfh = std::max(0.0, g.ekfpro(i)), amtncl = 0;
    --g.iabcou(i);
    for (int it = 1; it <= nhttrg; ++it) {
      ++g.iabcou(i);
      const int m = ++h.nhlexp(i);
      ++nhole;
      h.holexp(m, i) = -nucpot.efabun(it, i);
      rh1 += dens(1, g.isftaj(it, i)), rh2 += dens(2, g.isftaj(it, i));
      ekfh += g.ekfimj(it, i);
      amtncl += part.am(g.knucij(it, i));
    }
    const double wgt = double(nhttrg) / (nhttrg + 1);
    h.rhoexp(1, i) += wgt * rh1, h.rhoexp(2, i) += wgt * rh2;
    h.ekfexp(i) += wgt * ekfh;
    g.amcrea(i) += amoutg - amtncl - part.am(kprin);

    // Formation times and bookkeeping of the new entries, each at its owner's point.
    const Cmsres& cr = cmsres;
    const double rhocmp = nucpot.rhoeff(1, 1) + nucpot.rhoeff(1, 2);
    int itauld = -1;
    double pkptau = -1e30, ptrtau = -1e30;
    for (int kp = npncld + 1; kp <= pn.npnuc; ++kp) {
      const int ktau = kp - npncld;
      const int own = w.itrghd[ktau];
      const int kpnuc = pn.kpnucl(kp);
      pn.xlcnuc(kp) = pn.xstnuc(kp), pn.ylcnuc(kp) = pn.ystnuc(kp), pn.zlcnuc(kp) = pn.zstnuc(kp);
      pn.slcnuc(kp) = g.knucij(1, i) == 1 ? g2.sigmap : g2.sigman;
      pn.agenuc(kp) = h.agexin(n, i);
      const int so = w.isfprd[own];
      const double rhonow =
          so >= 1 && so <= 100 ? nucpot.rhoeff(so, 1) + nucpot.rhoeff(so, 2) : 0.0;
      const double harcor = rnccrr(kpnuc, rhonow, rhocmp, 0, false);
      double amkp = part.am(kpnuc);
      const int jmot = w.imotrs[ktau];
      int kprnuc = kpnuc;
      if (jmot > 0 && jmot <= 800 && fl.lresft &&
          std::fabs(cr.amr(jmot) - part.am(kpnuc)) >= 2e-15 * cr.amr(jmot)) {
        const int itau = 1000 * jmot;
        amkp = cr.amr(jmot);
        if (itau == itauld) {
          kprnuc = -kpnuc;
        } else {
          const double px = cr.pxr(jmot), py = cr.pyr(jmot), pz = cr.pzr(jmot);
          pkptau = std::sqrt(px * px + py * py + pz * pz);
          ptrtau = w.frame[own].across(cr.her(jmot), px, py, pz);
          itauld = itau;
        }
      } else {
        const int itau = jmot > 0 && jmot <= 800 && fl.lresft ? 1000 * jmot : own;
        pkptau = pn.pnucl(kp);
        ptrtau = w.ptttra[kp];
        kprnuc = itau == itauld ? -kpnuc : kpnuc;
        itauld = itau;
      }
      product_formation(kp, kprnuc, amkp, rhonow, pkptau, ptrtau, w.taucms[ktau], w.decfre[ktau],
                        w.itfrmi[own], harcor);
    }

    const double t5[5] = {-1e30, -1e30, -1e30, -1e30, -1e30};
    finish_collision(icycl, nhole, nprot, nneut, npro0, nneu0, lbimpc, ltrnxt, isfsav, 0, 0, 0, 0,
                     t5);
    if (fl.lftcac && (nhttrg > 1 || ch.lglnow)) flabrt("HDNCGL", "LFTCAC WHILE NHTTRG>1||LGLNOW");
    return;
  }
}

} // namespace voran
