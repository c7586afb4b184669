// One emission channel of the exciton stage: the energetics of both residuals, the hole-averaged
// quantities of a step, the emission rate from the inverse cross section and the state density,
// the re-scattering rate from the in-medium cross sections with Pauli blocking, the chance of
// emission before formation, the majorant, the trial energies and their acceptance; and the
// formation times of a generic exciton.
#include <algorithm>
#include <cmath>

#include "cascade/cascade_services.hpp"
#include "cascade/exciton.hpp"
#include "cascade/exciton_services.hpp"
#include "cascade/exciton_state.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/clsccm.hpp"
#include "records/cmcycl.hpp"
#include "records/currpt.hpp"
#include "records/evapix.hpp"
#include "records/genstk.hpp"
#include "records/incpot.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nucpot.hpp"
#include "records/nucsfx.hpp"
#include "records/parevt.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran::exciton {
namespace {

constexpr double kHbarc = 0.197327053, kHalfHbarc = 0.0986635265;
constexpr double kPi = 3.141592653589793;

// The rate quantities of one channel that the passes share.
struct Rates {
  double siginv = 0, gsnglv = 0, ratec0 = 0, ratec = 0, alamdc = 0, harcor = 0, tautau = 0;
  double profre = 0, propau = 0, propro = 0, alamdi = 0, alampi = 0, ratei = 0, ratpi = 0;
  double flammx = 1, sftymx = 1.1, cenbar = 0, hrdcor = 0, rhohrd = 0, pp = 1, pn = 1;
  double sgnrho = 0, bbetaa = 0;
  Pair sgnunu{};
};
Rates rt_;

void isotropy_rule() {
  st.lisotr = st.listmp;
  st.listmp = true;
}

double nuclear_mass(double a, double z) {
  int izz0 = 0;
  return 0.001 * exmsaz(a, z, true, izz0) + 0.9312389069362119 * a;
}

// Coulomb barrier of an emitted proton.
double coulomb_barrier() {
  const Resnuc& r = resnuc;
  const double qvzcou = bpdost(1, st.zaftr(2));
  const double e1 = 8.8235e-4 * qvzcou * (r.znow - 1) / evapix.a21o3(r.ibres - 1);
  const double e2 = 0.0014399651731164017 * (r.znow - 1) / nucgeo.radtot(st.ipt);
  switch (st.kcbflg) {
  case 0: return e1;
  case 1: return e1 / qvzcou;
  case 2: return (e1 / qvzcou + e2) / 2;
  default: return 0.0;
  }
}

// Pauli-allowed fractions of like (pzitnn) and unlike (pzitnp) collisions at ekewll.
void pauli(double ekewll, double uexc, double& pzitnn, double& pzitnp) {
  const double zita = st.aefrav / ekewll;
  double pz = 1 - 1.4 * zita;
  if (zita > 0.5) pz += 0.4 * zita * std::pow(2 - 1 / zita, 2.5);
  pzitnn = pz;
  pzitnp = 1 - paufnp(ekewll, -pz, pz);
  const double tmp = nucpot.tmppau;
  if (tmp > 1e-30 && uexc > 1e-30) {
    const double tmpaft = std::sqrt(uexc / (resnuc.anow - part.ibar(st.kpnuc)) * 0.008);
    const double f = std::exp(-tmpaft / tmp);
    pzitnn = 1 - (1 - pzitnn) * f;
    pzitnp = 1 - (1 - pzitnp) * f;
  }
}

// In-medium cross sections and the inverse mean free path at the well energy ekewll.
void medium(double ekewll, double uexc, double rhop, double rhon, double harc_factor,
            double& harcsg) {
  Rates& q = rt_;
  const Resnuc& r = resnuc;
  const double m = nucdat.amnucl(st.iemiss);
  double ekexse = ekewll, plaxse = (ekexse + m) * st.betwll;
  if (ekewll <= 0.026692534892503568) {
    ekexse = 0.026692534892503568;
    plaxse = 0.225516632;
  }
  Nucge2& g2 = nucge2;
  g2.sigmap = 0.1 * sgnnim(st.kpnuc, 1, ekexse, plaxse, rhop, rhon, true);
  g2.sigman = 0.1 * sgnnim(st.kpnuc, 8, ekexse, plaxse, rhop, rhon, true);
  q.sgnunu(1) = (r.znow - st.anprot) * g2.sigmap / std::max(r.znow, 1.0);
  q.sgnunu(2) = ((r.anow - r.znow) - st.anneut) * g2.sigman / std::max(r.anow - r.znow, 1.0);
  double pzitnn = 1, pzitnp = 1;
  pauli(ekewll, uexc, pzitnn, pzitnp);
  // Pp, Pn: collisions on protons and on neutrons.
  q.pp = st.jemiss == 2 ? pzitnn : pzitnp;
  q.pn = st.jemiss == 1 ? pzitnn : pzitnp;
  q.sgnrho = q.sgnunu(1) * st.rhonuc(1) * q.pp + q.sgnunu(2) * st.rhonuc(2) * q.pn;
  const double rs = st.rhonuc(1) + st.rhonuc(2);
  harcsg = rs > 0 ? harc_factor *
                        (st.rhonuc(1) * g2.sigmap * q.pp + g2.sigman * st.rhonuc(2) * q.pn) / rs
                  : 0.0;
}

// Path probabilities and the internal rate (x: the energy of the effective-mass factor).
void paths(double x) {
  Rates& q = rt_;
  const double frepth = std::max(q.tautau, q.harcor);
  if (nucflg.lnphtc) {
    const double expfre = std::exp(-frepth / q.alamdc);
    q.profre = 1 - expfre;
    double paupth = 0.3719524321503005 / st.pefref;
    if (frepth < paupth) {
      double pauneu, paupro;
      if (st.jemiss == 1) {
        pauneu = 1 - st.prncid / 2;
        paupro = 0.5 + st.prncid / 2;
      } else {
        pauneu = 0.5 + st.prncid / 2;
        paupro = 1 - st.prncid / 2;
      }
      const double sgnrhp =
          q.sgnunu(1) * paupro * st.rhonuc(1) * q.pp + q.sgnunu(2) * pauneu * st.rhonuc(2) * q.pn;
      q.alampi = sgnrhp > 0 ? 1 / sgnrhp : 1e30;
      paupth -= frepth;
      const double exppau = std::exp(-paupth / q.alamdc);
      q.ratpi = st.betwll * sgnrhp;
      q.propau = (1 - exppau) * expfre;
    } else {
      q.propau = q.ratpi = 0;
    }
    q.propro = 1 - q.profre - q.propau;
    q.alamdi = q.sgnrho > 0 ? 1 / q.sgnrho : 1e30;
  } else {
    q.profre = q.propau = 0;
    q.propro = 1;
    q.alamdi = (q.sgnrho > 0 ? 1 / q.sgnrho : 1e30) + frepth;
  }
  q.ratei = st.betwll / q.alamdi;
  if (incpot.lrmpre) {
    const double amstam =
        1 - (st.bnduse + nucgeo.ekfcen(st.iemiss, st.ipt) + 0.01) / 0.16 * std::exp(-x / 160);
    q.alampi /= amstam;
    q.alamdi /= amstam;
    q.ratpi *= amstam;
    q.ratei *= amstam;
  }
}

// Emission share of the rates: the majorant's bracket and the acceptance.
double emission_share() {
  const Rates& q = rt_;
  const double ci = st.clamdi;
  return q.ratec * q.propau / (q.ratpi * ci + q.ratec) + q.profre +
         q.ratec * q.propro / (q.ratei * ci + q.ratec);
}

// Particle fixing at the end of a channel without emission.
void fix_particles() {
  State& s = st;
  const int j = s.jemiss;
  if (s.itacc < 1) return;
  if (s.npart(j) < s.itacc) {
    s.nprfix(j) += s.npart(j);
    int accep = 0;
    for (int it = 1; it <= s.itacc; ++it) {
      if (flrndm() < static_cast<double>(s.npart(j) - accep) / (s.itacc - it + 1)) {
        s.eprfix += s.epsfix(it);
        ++accep;
      }
    }
    s.nptot -= s.npart(j);
    s.npart(j) = 0;
  } else {
    s.nptot -= s.itacc;
    s.nprfix(j) += s.itacc;
    s.npart(j) -= s.itacc;
    for (int it = 1; it <= s.itacc; ++it) s.eprfix += s.epsfix(it);
  }
}

// Single-particle state density at the channel energy (icall 1: the largest energy).
double state_density(double epsinv, double ekewll, int icall) {
  const Resnuc& r = resnuc;
  const Nucgeo& g = nucgeo;
  const Nucflg& f = nucflg;
  const int i = st.iemiss, j = st.jemiss, ipt = st.ipt;
  double bndgsn = st.bnduse, ekfgsn = g.ekfcen(i, ipt), epsgsn = epsinv;
  const bool averaged = icall == 1 ? f.igsflg % 100 / 10 >= 1 : f.igsflg > 9;
  if (averaged) {
    bndgsn = (st.bnduse + g.bnenrg(j, ipt)) / 2;
    ekfgsn = (g.ekfcen(j, ipt) + g.ekfcen(i, ipt)) / 2;
    epsgsn = ekewll - st.aefras - bndgsn;
  }
  return fgsnlv(j, r.icres, r.ibres - r.icres, epsgsn, ekfgsn, bndgsn, g.ekfcen(1, ipt),
                g.ekfcen(2, ipt), f.igsflg, f.ialflg, icall);
}

double inverse_xsec(double e, double eexinv) {
  if (st.jemiss == 1) return 0.1 * xinneu(e, st.zaftr(1), st.aaftr, eexinv, rt_.bbetaa);
  return 0.1 * xinpro(e, st.zaftr(2), st.aaftr, eexinv, st.ethres);
}

void diagnostic_print(int nhole) {
  const int lu = cmcycl.lout;
  const Rates& q = rt_;
  rt::write_l(lu, "");
  rt::write_l(lu, "");
  rt::write_l(lu, "   **** Jemiss:", st.jemiss, " ****");
  rt::write_l(lu, "");
  rt::write_l(lu, "   **** Icycl, Nneut, Nprot, Nhole:", st.icycl, st.npart(1), st.npart(2), nhole,
              "   ****");
  rt::write_l(lu, "");
  rt::write_l(lu, "   **** A, Z, Eex:", resnuc.anow, resnuc.znow, genstk.tvcms);
  rt::write_l(lu, "");
  rt::write_l(lu, "   **** Flammx, Ratec, Ratei:", q.flammx, q.ratec, q.ratei);
}

} // namespace

void channel_setup(bool first, int nhole) {
  State& s = st;
  const Resnuc& r = resnuc;
  const Nucgeo& g = nucgeo;
  const Genstk& gs = genstk;
  const int ipt = s.ipt, kpori = parnuc.kpori;
  const bool fresh = gs.np0 == gs.np;
  s.aaftr = r.ibres - 1;
  s.zaftr(1) = r.icres;
  s.zaftr(2) = r.icres - 1;
  for (int j = 1; j <= 2; ++j) {
    const int i = 3 - j;
    s.amnaft(j) = nuclear_mass(s.aaftr, s.zaftr(j));
    s.ammaft(j) = amnama(s.amnaft(j), rt::nint(s.aaftr), rt::nint(s.zaftr(j)));
    s.qemiss(j) =
        nhole == 1 && fresh ? s.amnaft(j) - r.amntar + nucdat.amnucl(i) - part.am(kpori) : 0.0;
    const int kproj = j == 1 ? 8 : 1;
    if (first && nhole + nucgii.nhlfix(ipt) == 1 && fresh && kpori == kproj) {
      const int other = j == 1 ? s.npart(2) : s.npart(1);
      const int kind = j == 1 ? (other == 0 ? 2 : 1) : (other != 0 ? 2 : 1);
      double e1 = 0, e2 = 0, efor = 0, econ = 0, w1 = 0.5, w2 = 0.5, w3 = 0.5;
      eexlvh(rt::nint(s.aaftr), rt::nint(s.zaftr(j)), e1, e2, efor, econ, w1, w2, w3, 1, kind);
      s.eexdlt(j) = e1;
      s.eexmnm(j) = std::min(e2, econ);
      s.lsplvl(j) = true;
    } else {
      double econ = 0;
      eexlvl(rt::nint(s.aaftr), rt::nint(s.zaftr(j)), s.eexdlt(j), s.eexmnm(j), econ);
      s.lsplvl(j) = false;
    }
    parnuc.bndgav = g.bnenrg(i, ipt);
    const double e = s.umo - r.amnres - g.bnenrg(i, ipt);
    s.epsmx(j) = e - nucgii.ehlfix(ipt);
    s.epsdlt(j) = e - s.eexdlt(j);
    s.epseex(j) = e - s.eexmnm(j);
    s.eexanw(j) = 0;
    s.epsany(j) = s.epsmx(j);
  }
  if (first && fresh) {
    if (kpori == 8) {
      s.eexanw(1) = s.eexdlt(1);
      s.epsany(1) = std::min(s.epsmx(1), s.epsdlt(1));
    } else if (kpori == 1) {
      s.eexanw(2) = s.eexdlt(2);
      s.epsany(2) = std::min(s.epsmx(2), s.epsdlt(2));
    }
  }
}

void step_quantities(int nhole) {
  State& s = st;
  const Resnuc& r = resnuc;
  const Nucgeo& g = nucgeo;
  const int ipt = s.ipt;
  const double a = currpt.ibcur, z = currpt.ichcur;
  s.rhordc(1) = g.zcoll(ipt) / z;
  s.rhordc(2) = (g.acoll(ipt) - g.zcoll(ipt)) / (a - z);
  if (!parevt.lgdhpr) {
    s.clamdi = 0.5;
    s.ekfcnn = nucdat.aefrmx;
    s.aefref = s.aefrav = 0.5 * s.ekfcnn;
    s.rhonuc(1) = 0.06007756599607146 * z / a;
    s.rhonuc(2) = 0.06007756599607146 * (a - z) / a;
  } else {
    s.clamdi = 1;
    s.ekfcnn = (g.ekfcen(1, ipt) * r.znow + (r.anow - r.znow) * g.ekfcen(2, ipt)) / r.anow;
    if (s.lnucts) {
      s.aefrav = s.aefref = std::max(g.ekfimj(1, ipt), 0.01 * s.ekfcnn);
      s.rhonuc(1) = g.rhoncj(1, 1, ipt);
      s.rhonuc(2) = g.rhoncj(2, 1, ipt);
    } else {
      const double ahltot = std::max(nhole, 1), cl = 1 + ahltot, ds = cl - 0.5;
      const double w1 = s.nhini / ahltot, w2 = 1 - w1;
      s.aefref = w1 * g.ekfimj(1, ipt) + w2 * g.ekfave(ipt);
      s.aefrav = (s.aefref * ahltot + g.ekfave(ipt)) / cl;
      for (int k = 1; k <= 2; ++k)
        s.rhonuc(k) = ((w1 * g.rhoncj(k, 1, ipt) + w2 * s.rhoavg(k)) * ds + 0.5 * s.rhoavg(k)) *
                      s.rhordc(k) / cl;
    }
  }
  s.aefres = s.aefref;
  s.aefras = s.aefrav;
}

bool channel(int nhole, bool last_channel) {
  State& s = st;
  Rates& q = rt_;
  const Resnuc& r = resnuc;
  const Nucgeo& g = nucgeo;
  Nucge2& g2 = nucge2;
  Parnuc& pn = parnuc;
  const int j = s.jemiss, i = s.iemiss, ipt = s.ipt;
  const double m = nucdat.amnucl(i), m2 = nucdat.amnusq(i);
  s.itacc = 0;
  // 1.
  q.rhohrd = (s.rhonow + g.rhoave(ipt)) / 2;
  if (s.lnucts) {
    s.aefref = s.aefres;
    s.aefrav = s.aefras;
  } else {
    s.kpnuc = 15 - 7 * j;
    s.aefref = s.aefres * g.hhlp(i, ipt);
    s.aefrav = s.aefras * g.hhlp(i, ipt);
  }
  s.pefref = std::max(std::sqrt((2 * m + s.aefref) * s.aefref), 0.03);
  // 2.
  if (s.jemfix > 0) {
    s.epsmx(s.jemfix) = s.epsmxs;
    s.erncm(s.jemfix) = s.erncms;
    s.tveff = genstk.tvcms - nucgii.ehlfix(ipt);
    s.jemfix = 0;
  }
  auto reject = [&]() {
    if (!last_channel || s.lnucts) {
      if (parevt.lprfix || (s.lnucts && s.lnucnf)) fix_particles();
    }
    return false;
  };
  // 3. Empty channel.
  if (s.npart(j) < 1) {
    s.npart(1) -= std::min(s.nprfix(1), s.npart(1));
    s.npart(2) -= std::min(s.nprfix(2), s.npart(2));
    s.nptot = s.npart(1) + s.npart(2);
    isotropy_rule();
    return false;
  }
  // 4.
  s.bndgen = m + s.amnaft(j) - r.amnres;
  q.ratec0 = 2 * m / 0.00768351405013969 / (kPi * kPi);
  if (s.eprfix > 5e-16) {
    s.npart(1) -= std::min(s.nprfix(1), s.npart(1));
    s.npart(2) -= std::min(s.nprfix(2), s.npart(2));
    s.nptot = s.npart(1) + s.npart(2);
    s.jemfix = j;
    s.tveff = s.tveff0 - s.eprfix;
    s.epsmxs = s.epsmx(j);
    s.erncms = s.erncm(j);
    s.epsmx(j) = s.umo - r.amnres - g.bnenrg(i, ipt) - nucgii.ehlfix(ipt) - s.eprfix;
    if (s.npart(j) < 1) return false;
  }
  const double co = s.epsmx(j);
  // 5.
  s.bnduse = g.bnenrg(i, ipt);
  pn.bndgav = s.bnduse;
  s.epsmin = s.bndgen - s.bnduse;
  if (s.temnu > co - s.epsmin) return reject();
  // 6. Range of the residual excitation.
  double uumin;
  if (0.5 * s.eexanw(j) >= s.eprfix + nucgii.ehlfix(ipt)) {
    uumin = s.tveff - (co + s.epsany(j)) / 2 - s.bnduse;
    if (nhole == 0) flabrt("PREPRE", "NHOLE==0");
  } else {
    uumin = s.tveff - co - s.bnduse;
  }
  double uumax = s.tveff - s.bndgen;
  uumin = std::max(0.0, uumin);
  int ntent = 1, isampl = 0;
  bool lsprej = false;
  s.ethres = 0;
  if (s.lnucts) {
    // 7. A trapped cascade nucleon.
    const int jn = s.jnucts;
    double ekn = pn.ennuc(jn) - m + s.bndgen - pn.rstnuc(jn);
    if (s.epsmin >= ekn) {
      ++s.knucts;
      return reject();
    }
    double deltae = 0;
    if (ekn <= 0) {
      deltae = (-s.epsmin - ekn) / 2;
      ekn += deltae;
    }
    pn.ennuc(jn) = m + ekn;
    const double p = std::sqrt((2 * m + ekn) * ekn);
    g2.pnucco = p;
    q.cenbar = 0;
    if (s.jcnbpr(i) >= 1) {
      const double lx = pn.ystnuc(jn) * pn.pznucl(jn) - pn.zstnuc(jn) * pn.pynucl(jn);
      const double ly = pn.zstnuc(jn) * pn.pxnucl(jn) - pn.xstnuc(jn) * pn.pznucl(jn);
      const double lz = pn.xstnuc(jn) * pn.pynucl(jn) - pn.ystnuc(jn) * pn.pxnucl(jn);
      const double rr = clsccm.lclscn ? kHbarc / p + s.rdclor : 1 + g.radtot(ipt);
      q.cenbar = std::sqrt(m2 + (lx * lx + ly * ly + lz * lz) / (rr * rr)) - m;
    }
    const double pold = std::sqrt(pn.pxnucl(jn) * pn.pxnucl(jn) + pn.pynucl(jn) * pn.pynucl(jn) +
                                  pn.pznucl(jn) * pn.pznucl(jn));
    const Vec pl =
        pold > 0 ? Vec{pn.pxnucl(jn) / pold * p, pn.pynucl(jn) / pold * p, pn.pznucl(jn) / pold * p}
                 : Vec{0, 0, p};
    const double e = m + ekn;
    double ef = 0;
    Vec pf;
    to_frame(s.eta, s.gamcm, e, pl, ef, pf);
    s.eps = ef - m;
    if (s.epsmin >= s.eps || s.eps < 5e-16 * e) {
      ++s.knucts;
      return reject();
    }
    s.eps -= deltae;
    const double pm = std::sqrt(pf.x * pf.x + pf.y * pf.y + pf.z * pf.z);
    if (!(pm > 0)) {
      ++s.knucts;
      return reject();
    }
    s.cnuc = {pf.x / pm, pf.y / pm, pf.z / pm};
    s.eps = std::min(s.eps, (s.epsmx(j) + s.epsany(j)) / 2);
    if (j == 2) s.ethres = coulomb_barrier();
    q.flammx = 1;
    s.epstmx = (s.umo2 - (s.amnaft(j) + m) * (s.amnaft(j) + m)) / (2 * s.amnaft(j));
    s.pridnc = s.prncid = 0.4;
    s.taucms = pn.taufpa(jn);
    q.hrdcor = pn.freepa(jn);
    if (incpot.nflgnc >= 1) {
      const double x = std::max(s.rhonuc(1) + s.rhonuc(2), 0.005 * s.rhocmp);
      q.hrdcor = pn.freepa(jn) * std::cbrt(2 * x / (g.rhoave(ipt) + x));
    }
  } else {
    // 8. A generic exciton, first at the largest energy.
    if (uumax <= uumin) return reject();
    const double eexinv = uumax;
    s.epsinv = (s.umo2 - (m + s.amnaft(j)) * (m + s.amnaft(j))) / (2 * s.amnaft(j));
    g2.ekewll = s.epsinv + s.aefrav + s.bnduse;
    if (!(g2.ekewll > 0) || !(s.epsinv > 0)) return reject();
    s.epswll = m + g2.ekewll;
    s.betwll = std::sqrt(1 - m2 / (s.epswll * s.epswll));
    s.ekprmx = s.aefref + s.epsinv + s.bnduse;
    q.gsnglv = state_density(s.epsinv, g2.ekewll, 1);
    const double epseff = std::min(s.epsinv, 0.07);
    if (j == 1) {
      const double a13 = evapix.a21o3(r.ibres - 1);
      const double aalpha = 0.76 + 2.2 / a13;
      q.bbetaa = 0.001 * (2.22 / (a13 * a13) - 0.05) / aalpha;
      q.sftymx = 1.1;
    } else {
      s.ethres = coulomb_barrier();
      q.sftymx = 1.2;
    }
    q.siginv = inverse_xsec(epseff, eexinv);
    double harcsg = 0;
    medium(g2.ekewll, uumin, 0, 0, 1.5, harcsg);
    q.ratec = q.siginv * q.ratec0 * s.epsinv / q.gsnglv;
    if (!(q.ratec > 0)) {
      isotropy_rule();
      return reject();
    }
    q.alamdc = s.betwll / q.ratec;
    q.harcor = rnccrr(s.kpnuc, q.rhohrd, s.rhocmp, harcsg, true);
    s.epstmx = s.epsinv;
    formation_first(nhole);
    g2.ecmsbg = g2.pcmsbg = -1e30;
    const double plawll = s.betwll * s.epswll;
    q.tautau = rtaufr(s.kpnuc, part.am(s.kpnuc), s.rhonow, plawll, pn.taufor, s.taucms, 0, 0, true);
    paths(s.bnduse);
    // A majorant that is not a number is taken as 1 (tested before any comparison).
    const double fl = q.sftymx * emission_share();
    if (std::isnan(fl)) {
      q.flammx = 1;
    } else {
      if (fl < 0) return reject();
      q.flammx = fl > 1 ? 1.0 : fl;
    }
    if (s.npart(1) + s.npart(2) != s.nptot) flabrt("PREPRE", "NPTOT!=NPART(1)+NPART(2)");
    int iflag = 0;
    prusmp(iflag, ntent, isampl, s.eps, nhole, s.npart, s.nextot, j, lsprej, s.erncm(j),
           s.amnaft(j), q.flammx, s.aefref, s.tveff, s.ekfcnn, uumax, uumin);
    if (cmcycl.ievt == -100000) diagnostic_print(nhole);
    if (ntent < 1) {
      if (flrndm() < q.flammx) isotropy_rule();
      return reject();
    }
  }

  // 12. Trials.
  for (int it = 1; it <= ntent; ++it) {
    if (!s.lnucts) {
      int iflag = it;
      double uurnd = 0;
      prusmp(iflag, ntent, isampl, uurnd, nhole, s.npart, s.nextot, j, lsprej, s.erncm(j),
             s.amnaft(j), q.flammx, s.aefref, s.tveff, s.ekfcnn, uumax, uumin);
      if (iflag < 0) {
        if (it == ntent) isotropy_rule();
        continue;
      }
      if (isampl != 0) {
        s.eps = s.tveff - uurnd - pn.bndgav;
        s.rattcm = (s.eps - s.epsmin + s.bndgen + s.aefref + m) /
                   (s.epsmx(j) - s.epsmin + s.bndgen + s.aefref + m);
      } else {
        s.eps = s.epsmx(j);
        s.rattcm = 1;
      }
    }
    // 2. Memory of particle fixing.
    if (parevt.lprfix || (s.lnucts && s.lnucnf)) {
      if (s.itacc < 29) {
        ++s.itacc;
        s.epsfix(s.itacc) = s.eps - s.epsmin + s.bndgen;
      }
    }
    // 3. Level snapping.
    s.eps0 = s.eps;
    if (s.eps > s.epseex(j)) {
      if (s.eexmnm(j) > s.eexdlt(j) && s.eps - s.epseex(j) > (s.epsdlt(j) - s.epseex(j)) / 2) {
        s.eps = s.eps0 - s.epsdlt(j) > (s.epsany(j) - s.epsdlt(j)) / 2 ? s.epsany(j) : s.epsdlt(j);
      } else {
        s.eps = s.epseex(j);
      }
    }
    if (s.eps <= s.epsmin) continue;
    // 4. Two-body kinematics.
    s.amnhlp = s.epsmin + s.umo - s.eps - m;
    const double eexinv = s.amnhlp - s.amnaft(j);
    s.erncm(j) = (s.amnhlp * s.amnhlp + s.umo2 - m2) / (2 * s.umo);
    s.eps = s.umo - s.erncm(j) - m;
    s.epsinv = (s.umo2 - (m + s.amnhlp) * (m + s.amnhlp)) / (2 * s.amnhlp);
    // 5. Cut-off ramp.
    if (s.prbcum < 0.999999999999999 && !(s.lnucts && s.kexctf > 99) &&
        !(prbctf(s.epsinv, s.prbcum) > s.rndpre))
      continue;
    if (!(s.epsinv > 0)) continue;
    // 6. Rates at the trial energy.
    g2.ekewll = s.epsinv + s.aefrav + s.bnduse;
    s.epswll = m + g2.ekewll;
    s.betwll = std::sqrt(1 - m2 / (s.epswll * s.epswll));
    q.gsnglv = state_density(s.epsinv, g2.ekewll, 0);
    q.siginv = inverse_xsec(s.epsinv, eexinv);
    double harcsg = 0;
    medium(g2.ekewll, eexinv, s.rhonuc(1), s.rhonuc(2), 1.0, harcsg);
    q.ratec = q.siginv * q.ratec0 * s.epsinv / q.gsnglv;
    // 7. Centrifugal barrier from a sampled emission point.
    if (!s.lnucts) {
      const double skihlp = 4.394449154672439 * nucsfx.aparsf(ipt);
      double radmom = 0;
      for (int k = 0;; ++k) {
        if (k >= 10000) flabrt("PREPRE", "EMISSION RADIUS NOT FOUND");
        double gauss = 0;
        flnrrn(gauss);
        radmom = std::fabs(skihlp * gauss + nucsfx.cparsf(ipt));
        if (radmom <= g.radtot(ipt)) break;
      }
      const double ppinsq = (2 * m + s.epsinv) * s.epsinv;
      const double cth = flrndm();
      const double l2 = radmom * radmom * ppinsq * (1 - cth * cth);
      double l2r2 = 0;
      if (s.jcnbpr(i) >= 1) {
        const double rr = clsccm.lclscn ? kHbarc / std::sqrt(ppinsq) + s.rdclor : 1 + g.radtot(ipt);
        l2r2 = l2 / (rr * rr);
      }
      if (j == 1) s.ethres = 0;
      q.cenbar = std::sqrt(m2 + l2r2) - m;
    }
    // 8.
    const double cenbar = std::max(s.epsctf, q.cenbar);
    if (s.jcbflg == 0)
      q.ratec *= 1 - cenbar / s.epsinv;
    else if (s.jcbflg >= 1)
      q.ratec *= 1 - cenbar / s.epsinv * (s.ethres / s.epsinv + 1);
    if (!(q.ratec > 0)) continue;
    // 9.
    q.alamdc = s.betwll / q.ratec;
    const double plafre = std::sqrt((2 * m + s.epsinv) * s.epsinv);
    const double plawll = (s.epswll * s.betwll + plafre / m) / 2;
    // 10. Formation length.
    if (s.lnucts) {
      q.harcor = q.hrdcor;
      q.tautau = plawll * s.taucms / pn.pnucl(s.jnucts);
    } else {
      q.harcor = rnccrr(s.kpnuc, q.rhohrd, s.rhocmp, harcsg, true);
      formation_trial(nhole, g2.ekewll, plawll, q.tautau);
    }
    // 11.
    paths(s.epsinv + s.bnduse);
    // 12. Acceptance.
    const double flamda = emission_share() / q.flammx;
    if (flrndm() < flamda) return true;
  }
  return reject();
}

// ---------------------------------------------------------------------------------------------
// Formation times.

namespace {

// Average kinetic energy of the Fermi sea between ekfrmn and aefref.
double fermi_average(double& ekfrmn, double aefref) {
  if (ekfrmn <= 0) {
    ekfrmn = 0;
    return 0.6 * aefref;
  }
  if (ekfrmn >= 0.999999999999999 * aefref) return aefref;
  const double x = ekfrmn / aefref;
  return 0.6 * aefref * (1 - std::pow(x, 2.5)) / (1 - std::pow(x, 1.5));
}

// Energy-loss spread: the cosine term of options 1 and 2.
// dekmin follows from dek0, the spread itself runs from dekmin to dekmax.
double cosine_term(double dek0, double dekmax, double e) {
  const double av = st.aefrav;
  double dekmin;
  if (dek0 < av) {
    const double z = (av - dek0) / av, z15 = std::pow(z, 1.5);
    dekmin = 0.4 * av * (1 - 2.5 * z15 * (1 - 0.6 * z)) / (1 - z15);
  } else {
    dekmin = 0.4 * av;
  }
  const double onecmn = 2 * dekmax / (dekmax + e), onecmx = 2 * dekmin / (e + dekmin);
  const double csmxmn = 2 * e * (dekmax - dekmin) / ((dekmax + e) * (e + dekmin));
  // A vanishing spread leaves the time of the well energy alone.
  if (!(dekmax > 0) || !(std::fabs(csmxmn) > 1e-300)) return 1.0;
  return 2 / csmxmn * std::log(onecmn / onecmx) - 1;
}

// Inverse energy width of a target-like partner (0: none).
double inverse_width(double ekwell, double ekfrmn, double aefref) {
  if (ekfrmn >= 0.999999999999999 * aefref) return 0;
  const double a = std::sqrt(ekwell / aefref);
  if (ekfrmn > 0) {
    const double rr = std::sqrt(ekfrmn / aefref), d = std::sqrt(ekwell / ekfrmn);
    return -3 * (1 - rr + (a / 2) * std::log((a - 1) / (a + 1) * (1 + d) / (d - 1))) /
           (aefref - ekfrmn * rr);
  }
  return -3 * (1 + (a / 2) * std::log((a - 1) / (a + 1))) / aefref;
}

double width_floor(double w) {
  if (!(w > 0) && !(w < 0)) return st.dettau;
  const double inv = 1 / w;
  return std::isnan(inv) ? st.dettau : std::max(st.dettau, inv);
}

// Correction of a time for the binding of the struck nucleon.
double binding_correction(double tau, double e, double ekfrav) {
  const double h = ekfrav / std::max(nucgeo.avebin(st.ipt) + ekfrav, e);
  return tau * (1 - h) / std::sqrt(1 + h * h);
}

} // namespace

void formation_first(int nhole) {
  State& s = st;
  const Nucflg& f = nucflg;
  const double ekewll = nucge2.ekewll;
  const int opt = f.itaucm;
  if (opt < 1 || opt > 5) flabrt("PREPRE", "PREPRE-ITAUCM");
  if (opt <= 2) {
    const double costrm = cosine_term(s.detfmn, std::min(s.detfmn, ekewll), ekewll);
    s.tautrg = kHbarc / ekewll;
    if (opt == 1) {
      s.tautrg = 0.5 * kHbarc / (s.aefrav + s.bnduse);
      s.tauprj = std::max(s.tautrg, costrm * kHbarc / ekewll);
    } else {
      s.tauprj = kHbarc / ekewll;
      s.dettau = ekewll / 2;
    }
  } else {
    s.dettau = s.eexanw(s.jemiss);
    if (s.dettau < 5e-4) {
      s.tauprj = 197.327053;
      s.dettau = 5e-4;
    } else {
      s.tauprj = kHalfHbarc / s.dettau;
    }
    s.taupmx = s.tautrg = s.tauprj;
  }
  // Projectile-likeness of the exciton.
  const int j = s.jemiss, i = s.iemiss, kpori = parnuc.kpori;
  const int h = nhole + nucgii.nhlfix(s.ipt);
  double alpprj = 0.625;
  s.pridnc = 0;
  s.prncid = 0.4;
  if (h == 1) {
    if (kpori == s.kpnuc) {
      alpprj = 1;
      if (s.npart(i) + s.nprfix(i) + s.nemssd(i) + s.jemssd(i) == 0)
        s.pridnc = s.prncid = 1;
      else
        s.prncid = 0;
    } else {
      alpprj = 0;
      s.prncid = 0;
    }
  } else if (h == 2) {
    const int npchck = s.nemssd(j) + s.npart(j) + s.nprfix(j) + s.jemssd(j);
    const int mn = std::min(s.nemssd(j), 1);
    const double ai = 1 - mn;
    if (s.nemssd(1) + s.nemssd(2) > 1) {
      alpprj = 0;
      s.prncid = 0;
    } else if (kpori == s.kpnuc) {
      if (npchck == 1) {
        alpprj = 1 - s.nemssd(j);
        s.prncid = 0;
      } else if (npchck == 2) {
        if (s.nemssd(i) != 0) {
          alpprj = s.pridnc = s.prncid = 1;
        } else {
          s.pridnc = s.prncid = 0.714286 * ai;
          alpprj = 0.875 - 0.2083333 * mn;
        }
      } else if (npchck == 3) {
        alpprj = s.pridnc = s.prncid = 1;
      } else {
        alpprj = s.pridnc = s.prncid = 0.5;
      }
    } else if (7 * j == kpori + 6) {
      if (npchck == 1) {
        alpprj = 0.25 + 0.083333 * std::min(s.nemssd(i), 1);
        s.prncid = 0;
      } else if (npchck == 2) {
        if (s.nemssd(i) > 0) {
          alpprj = s.pridnc = s.prncid = 1;
        } else {
          s.pridnc = s.prncid = ai;
          alpprj = 0.5 * ai;
        }
      } else {
        alpprj = s.pridnc = s.prncid = 0.5;
      }
    } else {
      alpprj = 0.625;
      s.pridnc = s.prncid = 0.4;
    }
  } else {
    s.pridnc = s.prncid = 0.4;
  }
  if (incpot.lfpshf && std::abs(incpot.ifpshf % 10000) <= 99)
    alpprj = h == 1 && kpori == s.kpnuc ? 1.0 : (1 - s.prncid) / 2 + s.prncid;
  const double u = flrndm();
  if (u < alpprj) {
    s.ltaprj = true;
    s.taucms = s.tauprj;
    s.lidnuc = s.pridnc > u / alpprj;
    nucge3.akprin = nucdat.amnucl(i);
  } else {
    s.ltaprj = s.lidnuc = false;
    s.taucms = s.tautrg;
    nucge3.akprin = nucdat.amnucl(j);
  }
}

void formation_trial(int nhole, double ekewll, double plawll, double& tautau) {
  State& s = st;
  const int opt = nucflg.itaucm;
  const int j = s.jemiss, i = s.iemiss, h = nhole + nucgii.nhlfix(s.ipt);
  const double aefref = s.aefref;
  double ekprav = -1, ekfrav = 0;
  if (opt < 1 || opt > 5) flabrt(" PREPRE", "PREPRE-ITAUCM");
  bool correct = true;
  if (opt <= 2) {
    correct = false;
    double dekmax = std::max(s.detfmn, s.epstmx - s.epsinv);
    const double dek0 = dekmax;
    if (s.lidnuc) dekmax = std::min(dekmax, ekewll);
    const double costrm = cosine_term(dek0, dekmax, ekewll);
    s.tauprj = costrm * kHbarc / ekewll;
    if (opt == 1) {
      s.tautrg = s.lidnuc ? kHalfHbarc / dekmax : kHalfHbarc / ekewll;
      s.tauprj = std::max(s.tauprj, s.tautrg);
    } else if (s.ltaprj) {
      s.tautrg = 0;
    } else {
      const double ekwell = s.epsinv + aefref + std::max(s.bnduse, 0.0);
      double ekfrmn = aefref + ekwell - s.ekprmx;
      const double w = inverse_width(ekwell, ekfrmn, aefref);
      const double detrgt = width_floor(w);
      s.tauprj = 0;
      s.tautrg = kHalfHbarc / detrgt;
    }
  } else {
    const double ekwell = s.epsinv + aefref + std::max(s.bnduse, 0.0);
    if (h == 1 && parnuc.kpori == s.kpnuc) {
      double ekprmx = s.ekprmx;
      if (genstk.np0 != genstk.np) ekprmx = std::max(aefref + parnuc.ekori + s.bnduse, ekwell);
      double ekfrmn = aefref + ekwell - ekprmx;
      ekfrav = fermi_average(ekfrmn, aefref);
      double detrgt = ekprmx - ekwell;
      if (s.lidnuc) {
        const double dekmax = ekprmx - ekfrav;
        if (detrgt > dekmax / 2) detrgt = dekmax - detrgt;
      }
      s.tautrg = 0;
      detrgt = std::max(detrgt, s.dettau);
      s.tauprj = std::min(s.taupmx, kHalfHbarc / detrgt);
    } else if (!s.ltaprj) {
      double ekfrmn = aefref + ekwell - s.ekprmx;
      ekfrav = fermi_average(ekfrmn, aefref);
      const double detrgt = width_floor(inverse_width(ekwell, ekfrmn, aefref));
      s.tauprj = 0;
      s.tautrg = kHalfHbarc / detrgt;
    } else if (opt == 3) {
      double ekfrmn = aefref + ekwell - s.ekprmx;
      ekfrav = fermi_average(ekfrmn, aefref);
      if (ekfrmn >= 0.999999999999999 * aefref || !(s.ekprmx - ekwell > 0) ||
          !(aefref - ekfrav > 0)) {
        s.tauprj = s.taupmx;
        correct = false;
      } else {
        const double rathlp = std::log((s.ekprmx - ekwell) / (aefref - ekfrav));
        const double hlphlp = std::log(s.ekprmx / (aefref + ekwell - ekfrav));
        const double adenom = s.ekprmx + ekfrav - ekwell - aefref - hlphlp * (2 * aefref - ekfrav);
        const double anumer = rathlp - (2 * aefref - ekfrav) / ekwell * (hlphlp - rathlp);
        s.tauprj = std::min(s.taupmx, kHalfHbarc * anumer / adenom);
      }
      s.tautrg = 0;
    } else {
      const int mexcit = std::max(s.nextot - 4, 0);
      const double tvavai = s.ekprmx - aefref;
      const double uprmax = tvavai - ekwell + aefref;
      const double uprave = (mexcit + 1.0) / (mexcit + 2.0) * uprmax;
      ekprav = tvavai - uprave + aefref;
      double detrgt = ekprav - ekwell;
      double ekfrmn = aefref + ekwell - s.ekprmx;
      ekfrav = fermi_average(ekfrmn, aefref);
      if (s.lidnuc) {
        const double dekmax = ekprav - ekfrav;
        if (detrgt > dekmax / 2) detrgt = dekmax - detrgt;
      }
      detrgt = std::max(detrgt, s.dettau);
      s.tauprj = kHalfHbarc / detrgt;
    }
    if (correct) {
      if (s.tauprj > 5e-16) {
        double e = ekprav >= 0 ? ekprav : kHalfHbarc / s.tauprj + ekewll;
        e = std::max(e, ekewll + aefref - ekfrav);
        s.tauprj = binding_correction(s.tauprj, e, ekfrav);
      }
      if (s.tautrg > 5e-16 && opt != 5) {
        double e = ekprav >= 0 ? ekprav : (s.ekprmx + ekewll + aefref - ekfrav) / 2;
        e = std::max(e, ekewll + aefref - ekfrav);
        s.tautrg = binding_correction(s.tautrg, e, ekfrav);
      }
    }
  }
  // The choice and the two-body frame of the formation.
  const double mi = nucdat.amnucl(i), mj = nucdat.amnucl(j);
  // A vanishing time leaves the energy at its cap.
  const double ekcap = s.epsmx(j) + s.aefrav + s.bnduse;
  double ekewmx = ekcap;
  if (s.ltaprj) {
    s.taucms = s.tauprj;
    nucge3.akprin = mi;
    if (s.tauprj > 0)
      ekewmx = s.lidnuc ? kHalfHbarc / s.tauprj + ekewll : kHalfHbarc / s.tauprj * mi / mj + ekewll;
  } else {
    s.taucms = s.tautrg;
    nucge3.akprin = mj;
    if (s.taucms > 0) ekewmx = kHalfHbarc / s.taucms * mj / mi + ekewll;
  }
  ekewmx = std::min(ekewmx, ekcap);
  Nucge2& g2 = nucge2;
  const double akprin = nucge3.akprin;
  g2.pcmsbg = std::sqrt(std::max(0.0, ekewmx * akprin / 2));
  g2.ecmsbg = std::sqrt(g2.pcmsbg * g2.pcmsbg + akprin * akprin);
  g2.pprwll = 2 * g2.pcmsbg;
  const double saved = g2.ekewll;
  g2.ekewll = 4 * g2.pcmsbg * g2.pcmsbg / (2 * akprin);
  tautau =
      rtaufr(-s.kpnuc, part.am(s.kpnuc), s.rhonow, plawll, parnuc.taufor, s.taucms, 0, 0, true);
  g2.ekewll = saved;
}

} // namespace voran::exciton
