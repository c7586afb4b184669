// Photon transport of the shower: mean free paths, steps region by region, the ends by time,
// threshold and escape, the choice of the interaction at the end of the sampled path, the weight
// window at the start of each photon and leading-particle biasing of the interaction products.
#include "emshower/photon_transport.hpp"

#include <cmath>

#include "dedx/nuclear_stopping.hpp"
#include "emshower/compton_bound.hpp"
#include "emshower/fluorescence.hpp"
#include "emshower/photoelectric.hpp"
#include "emshower/shower_lookup.hpp"
#include "emshower/shower_services.hpp"
#include "emshower/shower_transport.hpp"
#include "geometry/geometry_services.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "input/run_cards.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "photonuclear/pphcho.hpp"
#include "records/blnkcm.hpp"
#include "records/cmtime.hpp"
#include "records/crytrn.hpp"
#include "records/eleinp.hpp"
#include "records/evtflg.hpp"
#include "records/flgsco.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mgddcm.hpp"
#include "records/mulbou.hpp"
#include "records/phnccm.hpp"
#include "records/prvsdc.hpp"
#include "records/rdcycm.hpp"
#include "records/resnuc.hpp"
#include "records/rrcoun.hpp"
#include "records/trackr.hpp"
#include "records/wwindw.hpp"
#include "records/wydbcm.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "transport/photonuclear_requests.hpp"
#include "transport/stack_utilities.hpp"
#include "user/stack_hooks.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

PhotonState photon_state;

namespace {

constexpr double kClight = 2.99792458e10;         // cm/s
constexpr double kAmeAmu = 0.0005485798990164535; // electron mass, atomic mass units
constexpr double kAmmuAmu = 0.11342891387679101;  // muon mass, atomic mass units
constexpr double kTwoMmu = 0.211316778;           // twice the muon mass, GeV

// Energy of a stack entry for leading-particle biasing: kinetic energy of an electron, total
// energy plus one electron mass of a positron, energy of a photon.
double lpb_energy(int k) { return wydstk.etwyd(k) + wydstk.ichwyd(k) * wydswt.amewyd; }

// Copies the transported fields of entry from onto entry to.
void copy_entry(int from, int to) {
  Wydstk& w = wydstk;
  w.etwyd(to) = w.etwyd(from);
  w.pmwyd(to) = w.pmwyd(from);
  w.ichwyd(to) = w.ichwyd(from);
  w.cmpwyd(to) = w.cmpwyd(from);
  w.uwyd(to) = w.uwyd(from);
  w.vwyd(to) = w.vwyd(from);
  w.wwyd(to) = w.wwyd(from);
  w.upol(to) = w.upol(from);
  w.vpol(to) = w.vpol(from);
  w.wpol(to) = w.wpol(from);
  w.iespak(11, to) = w.iespak(11, from);
}

void pop_photon() {
  Wydstk& w = wydstk;
  w.lrdwyd(w.npwyd) = false;
  w.rdlyem(w.npwyd) = 0;
  --w.npwyd;
}

void set_medium(PhotonState& p) {
  p.mmat = wydrgn.medwyd(p.ircur, trackr.iprodc);
  p.matvru = wydmat.metofl(p.mmat);
  p.thrmul = p.mmat >= 1 ? 1.0 : 0.0;
}

inline bool below_threshold(const PhotonState& p) {
  return p.ephot <= wydrgn.phothr(p.ircur) * prvsdc.emctml(trackr.iprodc) * p.thrmul;
}

void final_momentum() {
  const Wydstk& w = wydstk;
  const int t = w.npwyd;
  const double pm = w.pmwyd(t) * wydswt.wyd2gv;
  trackr.dptrck(1, 1) = w.uwyd(t) * pm;
  trackr.dptrck(2, 1) = w.vwyd(t) * pm;
  trackr.dptrck(3, 1) = w.wwyd(t) * pm;
}

void end_common(const PhotonState& p) {
  trackr.ntrack = trackr.mtrack = 0;
  trackr.lt1trk = ltclcm.mlattc;
  wydtrn.edep = p.ephot;
  trackr.wtrack = trackr.wscrng = wydstk.wtwyd(wydstk.npwyd);
}

void time_end(const PhotonState& p) {
  end_common(p);
  final_momentum();
  wydsco(-1);
  --wydstk.npwyd;
}

void escape_end(const PhotonState& p) {
  end_common(p);
  final_momentum();
  trackr.wcinou = 0;
  wydsco(3);
  --wydstk.npwyd;
}

int niel_material(const PhotonState& p) {
  const int alt = wydmat.malwyd(p.mmat);
  return alt > 0 ? wydmat.metofl(alt) : p.matvru;
}

void threshold_end(const PhotonState& p) {
  const Wydstk& w = wydstk;
  const int t = w.npwyd;
  wydtrn.edep = p.ephot;
  trackr.ntrack = trackr.mtrack = 0;
  trackr.lt1trk = ltclcm.mlattc;
  trackr.wtrack = trackr.wscrng = w.wtwyd(t);
  trackr.wcinou = 0;
  mulbou.uold = w.uwyd(t);
  mulbou.vold = w.vwyd(t);
  mulbou.wold = w.wwyd(t);
  if (flgsco.lniels && wydtrn.edep > 1e-30) {
    trackr.tkniel = trackr.tkrnie = trackr.tkedpa =
        fmniel(kAmeAmu, -1, niel_material(p), wydtrn.edep * wydswt.wyd2gv);
  }
  final_momentum();
  wydsco(p.ephot > wydthr.ephmin(p.mmat) ? 1 : 2);
  if (flgsco.lumomb) wydsco(6);
  wydtrn.edep = 0;
  --wydstk.npwyd;
}

// The photon's energy on the grid of its medium, found once and shared by the look-ups of the
// cross sections and of the interaction.
GridPoint point;
int pointm = 0;
const GridPoint& energy_point(const PhotonState& p) {
  if (pointm != p.mmat || point.aloge != p.gle) {
    point = photon_grid_point(p.gle, p.mmat);
    pointm = p.mmat;
  }
  return point;
}

// Cross sections of the medium mmat at the photon energy.
void medium_cross_sections(PhotonState& p) {
  const int m = p.mmat;
  const int lgle = static_cast<int>(phoinp.ge1(m) * p.gle + phoinp.ge0(m));
  const GridPoint& g = energy_point(p);
  const double sigma = sgttep(0, g, m, wydaux.srhemi, wydaux.srhemo);
  p.gmfpr0 = 1.0 / sigma;
  p.sgphe0 = gtwydf(g, phoinp.igphet(m));
  if (lgle < wydmat.iekedg(m)) {
    double pe = 0;
    for (int c = wydcmp.ic0wyd(m) + 1; c <= wydcmp.ic0wyd(m) + wydcmp.iclwyd(m); ++c)
      pe += sigpho(p.ephot, static_cast<int>(std::lround(wydcmp.zetwyd(c)))) * wydcmp.aocmbe(c);
    p.sgphea = pe;
    p.lsgphe = true;
    p.gmfpr0 = p.gmfpr0 / ((p.sgphea - p.sgphe0) * p.gmfpr0 + 1.0);
  } else {
    p.sgphea = p.sgphe0;
    p.lsgphe = false;
  }
  if (phnccm.ifphnc(p.matvru) < 1 || rdcycm.lrddcy) {
    p.lphncl = false;
  } else {
    wydaux.elke = p.gle - wydswt.algv2e;
    p.sgphn0 = sgtinl(7, p.ephot * wydswt.wyd2gv, wydaux.elke, p.matvru, false);
    p.lphncl = p.sgphn0 > 1e-30;
  }
}

void step_length(PhotonState& p) {
  p.gmfp = p.gmfpr0 / wydaux.srhemo;
  if (p.lphncl) {
    p.sgphnc = wydaux.srhemo * p.sgphn0 * wydmat.rhowyd(p.mmat) / phnccm.rhphnc(p.matvru);
    p.gmfptt = 1.0 / (p.sgphnc + 1.0 / p.gmfp);
  } else {
    p.gmfptt = p.gmfp;
  }
  wydaux.tstep = p.dpmfp * p.gmfptt;
  if (rrcoun.limpru && wydswt.limpre && prvsdc.lpvdem(3, trackr.iprodc)) {
    double s = p.gmfptt;
    usimst(p.ircur, s);
    wydaux.tstep = std::isnan(wydaux.tstep) ? s : std::min(wydaux.tstep, s);
  }
}

// User medium hook at a region change (or at the set-up, irold = irnew = ircur). Returns false
// when the hook removed the photon.
bool user_medium(PhotonState& p, int irold, int irnew, bool region_change) {
  Wydstk& w = wydstk;
  const int t = w.npwyd;
  double wee = w.wtwyd(t);
  double x = w.xwyd(t), y = w.ywyd(t), z = w.zwyd(t);
  double u = w.uwyd(t), v = w.vwyd(t), ww = w.wwyd(t);
  double ek = trackr.etrack, pl = trackr.ptrack;
  int nreg = irnew;
  usrmed(7, ek, pl, wee, irold, nreg, x, y, z, u, v, ww);
  if (wee < 1e-30) {
    pop_photon(); // the decay flag and delay of the freed slot are cleared too
    return false;
  }
  w.wtwyd(t) = trackr.wtrack = trackr.wscrng = wee;
  if (!region_change) return true;
  if (nreg == irnew) {
    if (u != w.uwyd(t) || v != w.vwyd(t) || ww != w.wwyd(t)) {
      wydtrn.intrck = 0;
      w.upol(t) = -2;
      w.vpol(t) = w.wpol(t) = 0;
    }
  } else {
    wydtrn.intrck = 0;
    wydtrn.idisc = 0;
    p.ircur = nreg;
    ltclcm.mlattc = ltclcm.newlat = ltclcm.mlatm1;
    set_medium(p);
    mulbou.nrgaft = w.irwyd(t) = nreg;
    w.irlatt(t) = ltclcm.mlatm1;
  }
  w.uwyd(t) = trackr.cxtrck = u;
  w.vwyd(t) = trackr.cytrck = v;
  w.wwyd(t) = trackr.cztrck = ww;
  return true;
}

// Importance biasing at a boundary or along a step; false when the photon was removed.
bool importance(void) {
  doeimb();
  if (wydstk.wtwyd(wydstk.npwyd) < 1e-30) {
    pop_photon();
    return false;
  }
  return true;
}

} // namespace

NullStep photon_null_step(PhotonState& p) {
  Wydstk& w = wydstk;
  const int t = w.npwyd;
  if (wydaux.ustep <= -1e-8)
    rt::write_l(iounit::lunerr, " *** Photon really negative ustep", wydaux.ustep);
  if (++p.nnull >= kMaxNullSteps) {
    for (int u : {iounit::lunout, iounit::lunerr})
      rt::write(u,
                "(/,1X,'*** Photon of',1P,E11.4,' GeV: ',I0,' geometry steps of zero length in a',"
                "' row in region ',I0,' at (',E12.5,',',E12.5,',',E12.5,') cm, last step',E11.4,"
                "' cm, mean free path',E11.4,' cm: it cannot move ***')",
                p.ephot * wydswt.wyd2gv, p.nnull, w.irwyd(t), w.xwyd(t), w.ywyd(t), w.zwyd(t),
                wydaux.ustep, p.gmfptt);
    flabrt("PHOTON", "ZERO-LENGTH STEPS WITHOUT END");
  }
  wydaux.ustep = 0;
  wydtrn.intrck = 0;
  mulbou.lbndrx = false;
  mulbou.nrgbef = mulbou.nrgaft = wydtrn.irold = p.ircur = w.irwyd(t) = wydtrn.irnew;
  w.irlatt(t) = ltclcm.newlat;
  ltclcm.mlattc = ltclcm.mlatm1 = ltclcm.newlat;
  p.mmatld = p.mmat;
  set_medium(p);
  if (below_threshold(p)) {
    threshold_end(p);
    return NullStep::removed;
  }
  return p.mmat == p.mmatld ? NullStep::same_medium : NullStep::new_medium;
}

bool photon_weight_window(const PhotonState& p, int n0) {
  Wydstk& w = wydstk;
  const Wwindw& ww = wwindw;
  const int r = p.ircur;
  const int t = w.npwyd;
  const double wt = w.wtwyd(t);
  if (ww.iwlbgn <= 0) return true; // no window was set up
  double rrfact = blnkcm.dget(ww.iwlbgn + r);
  if (rrfact < 0 || !prvsdc.lpvdem(3, trackr.iprodc)) return true;
  rrfact *= ww.extwwn(7);
  const double mr = blnkcm.dget(ww.iwmbgn + r);
  const double e = trackr.etrack / mr;
  if (ww.ethww1(7) <= e) return true;
  double spfact = ww.extwwn(7) * blnkcm.dget(ww.iwhbgn + r);
  const double g = (e - ww.ethww2(7)) / (ww.ethww1(7) - ww.ethww2(7));
  if (wt < rrfact) {
    double wnew;
    if (e > ww.ethww2(7)) {
      const double lim = ((1.0 / ww.wwexwd(7) - 1.0) * g + 1.0) * rrfact;
      if (wt >= lim) return true;
      wnew = 1.3 * lim;
    } else {
      wnew = 1.3 * rrfact;
    }
    if (flrndm() >= wt / wnew) {
      pop_photon();
      return false;
    }
    w.wtwyd(t) = wnew;
  } else if (wt > spfact) {
    if (e > ww.ethww2(7)) {
      spfact = ((ww.wwexwd(7) - 1.0) * g + 1.0) * spfact;
      if (wt <= spfact) return true;
    }
    if (n0 > 92) {
      rt::write_l(iounit::lunerr, "*** Photon: ", "splitting not performed due to missing room ",
                  "in Wyd stack ***");
    } else {
      for (int i = 0; i < 3; ++i) {
        const int top = w.npwyd;
        w.wtwyd(top) *= 0.5;
        emnwnp(1, w.wtwyd(top), r, w.irlatt(top), 0);
        if (w.wtwyd(w.npwyd) <= 50 * spfact) break;
      }
    }
  }
  return true;
}

void photon_lpb_pair(const PhotonState& p) {
  Wydstk& w = wydstk;
  const int r = p.ircur;
  if (wydbcm.lpbwyd(r) <= 0 || !prvsdc.lpvdem(2, trackr.iprodc) || wydbcm.lpbwyd(r) % 8 < 4) return;
  const double use = p.ephot;
  if (use > wydbcm.pthlpb(r)) return;
  const double usenp = lpb_energy(w.npwyd);
  if (flrndm() < usenp / use) copy_entry(w.npwyd, w.npwyd - 1);
  --w.npwyd;
  w.wtwyd(w.npwyd) *= use / lpb_energy(w.npwyd);
}

void photon_lpb_select(const PhotonState& p, int bit, bool compton) {
  Wydstk& w = wydstk;
  const int r = p.ircur;
  if (wydbcm.lpbwyd(r) <= 0 || !prvsdc.lpvdem(2, trackr.iprodc) ||
      wydbcm.lpbwyd(r) % (2 * bit) < bit)
    return;
  if (w.npwyd < w.npstrt) return; // everything absorbed on the spot
  if (!compton && w.npwyd == w.npstrt) return;
  const double use = p.ephot - wydtrn.edep;
  if (use > wydbcm.pthlpb(r)) return;
  const double rnnops = flrndm() * use;
  double useacc = 0;
  int npsel = -1;
  for (int j = w.npstrt; j <= w.npwyd; ++j) {
    useacc += lpb_energy(j);
    if (useacc >= rnnops) {
      npsel = j;
      break;
    }
  }
  if (npsel < 0) {
    const int n = w.npwyd - w.npstrt + 1;
    const char* head = compton ? " *** Photon-compton-LPB: Useacc, Rnnops, N ***"
                               : " *** Photon-photo-LPB: Useacc, Rnnops, N ***";
    rt::write_l(iounit::lunout, head, useacc, rnnops, n);
    rt::write_l(iounit::lunerr, head, useacc, rnnops, n);
    npsel = w.npwyd;
  }
  if (npsel != w.npstrt) copy_entry(npsel, w.npstrt);
  w.npwyd = w.npstrt;
  w.wtwyd(w.npstrt) *= use / lpb_energy(w.npstrt);
}

namespace {

enum class Next { setup, new_path, step, returns };

// The interaction at the end of the sampled path. Returns what the transport does next.
Next interact(PhotonState& p) {
  Wydstk& w = wydstk;
  const int t = w.npwyd;
  w.npstrt = w.npwyd;
  trackr.lt1trk = ltclcm.mlattc;
  track_direction_from_entry();
  trackr.xtrack(0) = w.xwyd(t);
  trackr.ytrack(0) = w.ywyd(t);
  trackr.ztrack(0) = w.zwyd(t);
  int iclusr = 0;
  bool photonuclear = false;

  if (p.lphncl) {
    double xi = flrndm();
    const double share = p.sgphnc * p.gmfptt;
    if (xi < share) {
      if (wydthr.upphnc(p.matvru) > w.etwyd(t)) return Next::new_path;
      xi /= share;
      double sigma = 0, bias = 0;
      bool lbias = false;
      pphwyd(p.ephot * wydswt.wyd2gv, p.matvru, sigma, false, bias, lbias);
      if (bias > 5e-16 && lbias) sigma /= bias;
      const double f = sigma / p.sgphn0;
      if (xi < f) {
        bool lpsurv = false;
        pphnev(p.ephot * wydswt.wyd2gv, w.uwyd(t), w.vwyd(t), w.wwyd(t), w.upol(t), w.vpol(t),
               w.wpol(t), w.xwyd(t), w.ywyd(t), w.zwyd(t), w.irwyd(t), w.irlatt(t), w.wtwyd(t),
               w.dnear(t), w.agwyd(t), w.llowyd(t), w.louwyd(t), &w.espark(1, t), &w.iespak(1, t),
               w.nhpwyd(t), p.sgphnc, lpsurv);
        if (!lpsurv) --w.npwyd;
        iclusr = 227;
        photonuclear = true;
      } else {
        const double xi1 = (xi - f) / (1.0 - f);
        p.dpmfp = -std::log(1.0 - xi1);
        return Next::step;
      }
    }
  }

  if (!photonuclear) {
    wydtrn.edep = 0;
    resnuc.ibres = 0;
    double xi = flrndm();
    const int m = p.mmat;
    const GridPoint& g = energy_point(p);
    auto table = [&g](int ptr) { return gtwydf(g, ptr); };
    const double sgrayl = table(phoinp.igrayt(m));
    const double sgprnc = table(phoinp.igprnt(m));
    const double sgprel = table(phoinp.igpret(m));
    const double sgprmu = phoinp.igprmt(m) > 0 ? table(phoinp.igprmt(m)) : 0.0;
    const double sgpair = sgprnc + sgprel + sgprmu;
    enum class Kind { none, rayleigh, pair, photo, compton } kind = Kind::none;
    int iprflg = 0;
    double pr = sgrayl * p.gmfpr0;
    if (xi < pr) {
      if (wydthr.uprlgh(p.matvru) <= w.etwyd(t) && wydrgn.iraylr(p.ircur) > 0) {
        evtflg.lcohsc = true;
        kind = Kind::rayleigh;
      }
    } else {
      xi -= pr;
      pr = sgpair * p.gmfpr0;
      if (xi < pr) {
        const double x = xi / pr;
        double ethpai;
        const double a = wydmat.amswyd(m);
        if (x < sgprnc / sgpair) {
          iprflg = 1;
          ethpai = 2 * wydswt.amewyd * (1 + kAmeAmu / a);
        } else if (x < (sgprel + sgprnc) / sgpair) {
          iprflg = 2;
          ethpai = 4 * wydswt.amewyd;
        } else {
          iprflg = -1;
          ethpai = kTwoMmu * wydswt.gv2wyd * (1 + kAmmuAmu / a);
        }
        if (wydthr.uppair(p.matvru) <= w.etwyd(t) && ethpai < w.etwyd(t)) kind = Kind::pair;
      } else {
        xi -= pr;
        pr = p.gmfpr0 * p.sgphea;
        if (pr > xi) {
          if (wydthr.upphel(p.matvru) <= w.etwyd(t)) {
            evtflg.lphoel = true;
            kind = Kind::photo;
          }
        } else {
          const double sgcmpt = table(phoinp.igcmpt(m));
          if (std::abs((sgcmpt + sgpair + sgrayl + p.sgphea) * p.gmfpr0 - 1.0) > 1e-10)
            flabrt("PHOTON", "GMFPR0");
          if (wydthr.upcmpt(p.matvru) <= w.etwyd(t)) {
            evtflg.lcmptn = true;
            kind = Kind::compton;
          }
        }
      }
    }

    const int k = trackr.iprodc;
    const double flecut =
        (wydrgn.elethr(p.ircur) - wydswt.amewyd) * prvsdc.emctml(k) + wydswt.amewyd;
    const double flpcut = prvsdc.emctml(k) * wydrgn.phothr(p.ircur);
    bool lrejec = false;
    switch (kind) {
    case Kind::none: return Next::new_path;
    case Kind::pair:
      evtflg.lpairp = false;
      if (iprflg > 0) {
        pair(m, iprflg, lrejec);
      } else {
        pairmu(m, iprflg, lrejec);
      }
      if (lrejec) return Next::new_path;
      evtflg.lpairp = true;
      stupre();
      if (iprflg > 0) photon_lpb_pair(p);
      iclusr = 217;
      break;
    case Kind::compton: {
      wydtrn.edep = 0;
      evtflg.lcmptn = false;
      const int mode = std::abs(wydrgn.iraylr(p.ircur));
      if (mode == 1) {
        comptn(1, lrejec, m);
      } else if (mode == 2) {
        compdp(wydmat.lxfluo(m) ? 1 : 0, flpcut, flecut, lrejec, m);
      } else {
        comptn(0, lrejec, m);
      }
      if (lrejec) return Next::new_path;
      evtflg.lcmptn = true;
      stupre();
      photon_lpb_select(p, 16, true);
      iclusr = 219;
      break;
    }
    case Kind::photo: {
      evtflg.lphoel = false;
      int iblobe = 0;
      if (wydmat.lxfluo(m)) {
        photfl(p.lsgphe, p.sgphea, flecut, flpcut, m, iblobe);
      } else {
        photo(m, flecut, iblobe);
      }
      evtflg.lphoel = true;
      if (w.npwyd > 0) {
        stupre();
        photon_lpb_select(p, 64, false);
        iclusr = 221;
      }
      break;
    }
    case Kind::rayleigh:
      evtflg.lcohsc = false;
      raylgh(m);
      evtflg.lcohsc = true;
      stupre();
      iclusr = 225;
      break;
    }

    // Scoring of the performed interaction.
    const int mn = niel_material(p);
    if (flgsco.lniels) {
      if (resnuc.ibres > 0) {
        const double a = resnuc.amnres / 0.93149432;
        resnuc.ekres *= wydswt.wyd2gv;
        trackr.tkniel = trackr.tkrnie = trackr.tkedpa = fmniel(a, resnuc.icres, mn, resnuc.ekres);
      } else {
        trackr.tkniel = 0;
      }
    }
    if (wydtrn.edep > 1e-30 || trackr.tkniel > 1e-30) {
      if (flgsco.lniels && wydtrn.edep > 1e-30) {
        trackr.tkniel += fmniel(kAmeAmu, -1, mn, wydtrn.edep * wydswt.wyd2gv);
        trackr.tkrnie = trackr.tkedpa = trackr.tkniel;
      }
      trackr.ntrack = trackr.mtrack = 0;
      wydsco(4);
      wydtrn.edep = 0;
    }
    score_products();
  }

  if (w.npwyd < w.npstrt) return Next::returns;
  premhs(p.ihsint, ltclcm.mlattc);
  if (mgddcm.ludraw) wydusr(iclusr);
  return w.ichwyd(w.npwyd) == 0 ? Next::setup : Next::returns;
}

} // namespace

void photon() {
  Wydstk& w = wydstk;
  PhotonState& p = photon_state;
  rsevfl();
  mulbou.lnorml = mulbou.llda = mulbou.lsense = false;
  wydtrn.lemagn = wydtrn.lrflbx = false;
  trackr.jtrack = 7;
  trackr.zfftrk = trackr.zfrttk = 0;

setup : {
  const int t = w.npwyd;
  rdcycm.lrddcy = w.lrdwyd(t);
  crytrn.lchnnl = false;
  crytrn.dechnl = 0;
  trackr.iprodc = w.lrdwyd(t) ? 2 : 1;
  mulbou.lbndrx = false;
  w.pmwyd(t) = w.etwyd(t);
  p.ephot = w.etwyd(t);
  wydtrn.irold = p.ircur = w.irwyd(t);
  mulbou.nrgbef = mulbou.nrgaft = p.ircur;
  gtrhsc(p.ircur, wydaux.srhemi, wydaux.srhemo);
  geohsm(w.nhpwyd(t), -1, 1, w.irlatt(t));
  p.ihsint = -1;
  trackr.ihspnt = -1;
  ltclcm.mlattc = ltclcm.newlat = w.irlatt(t);
  set_medium(p);
  evtflg.lcmptn = evtflg.lpairp = evtflg.lphoel = evtflg.lcohsc = false;
  track_direction_from_entry();
  trackr.ihspnt = w.nhpwyd(t);
  trackr.cmtrck = w.cmpwyd(t);
  trackr.etrack = trackr.ptrack = p.ephot * wydswt.wyd2gv;
  trackr.wtrack = trackr.wscrng = w.wtwyd(t);
  trackr.atrack = w.agwyd(t);
  trackr.ltrack = w.llowyd(t);
  trackr.llouse = w.louwyd(t);
  for (int i = 1; i <= 11; ++i) {
    trackr.spausr(i) = w.espark(i, t);
    trackr.ispusr(i) = w.iespak(i, t);
  }
  trackr.tkniel = trackr.tkrnie = trackr.tkedpa = 0;
  rdcycm.dlrdcy = w.rdlyem(t);
  wydgeo_reset();
  if (w.agwyd(t) >= cmtime.tcutof) {
    time_end(p);
    return;
  }
  if (below_threshold(p)) {
    threshold_end(p);
    return;
  }
  trackr.dptrck(1, 1) = trackr.dptrck(2, 1) = trackr.dptrck(3, 1) = 0;
  if (p.matvru >= 1 && rrcoun.lmducl(p.matvru) && !user_medium(p, p.ircur, p.ircur, false)) return;
  if (!photon_weight_window(p, t)) return;
  trackr.wtrack = trackr.wscrng = w.wtwyd(w.npwyd);
  p.gle = std::log(p.ephot);
  p.dpmfp = -std::log(1.0 - flrndm());
  p.nnull = 0;
  wydtrn.intrck = 0;
  wydtrn.irold = w.irwyd(w.npwyd);
}

cross_sections:
  p.mmatld = p.mmat;
  if (p.mmat == 0) {
    wydaux.tstep = 1e8;
    wydaux.srhemo = 1;
    goto geometry_step;
  }
  medium_cross_sections(p);

step:
  if (p.mmat == 0) {
    wydaux.tstep = 1e8;
    goto geometry_step;
  }
  step_length(p);

geometry_step : {
  const int t = w.npwyd;
  wydtrn.idisc = 0;
  wydtrn.irnew = w.irwyd(t);
  ltclcm.mlattc = ltclcm.newlat = ltclcm.mlatld = w.irlatt(t);
  wydaux.ustep = wydaux.tustep = wydaux.tstep;
  mulbou.nulttc = 0;
  mulbou.multtc(0) = w.irlatt(t);
  mulbou.tslttc(0) = 0;
  trackr.wtrack = trackr.wscrng = w.wtwyd(t);
  trackr.ntrack = trackr.mtrack = 0;
  trackr.xtrack(0) = w.xwyd(t);
  trackr.ytrack(0) = w.ywyd(t);
  trackr.ztrack(0) = w.zwyd(t);
  trackr.lt1trk = w.irlatt(t);
  wydgeo();
  if (wydtrn.idisc > 0) {
    escape_end(p);
    return;
  }
  trackr.lt2trk = ltclcm.mlatm1;
  if (wydaux.ustep <= 0) {
    switch (photon_null_step(p)) {
    case NullStep::removed: return;
    case NullStep::same_medium:
      // A path of no mean free path at all (a zero deviate) ends here: the photon interacts
      // where it stands instead of asking the geometry for zero steps without end.
      if (p.mmat != 0 && p.dpmfp < 5e-14) goto interaction_test;
      goto step;
    case NullStep::new_medium: goto cross_sections;
    }
  }
  const double s = wydaux.ustep;
  p.nnull = 0;
  wydaux.tustep = s;
  wydtrn.edep = 0;
  trackr.ntrack = 1;
  trackr.ttrack(1) = trackr.ctrack = s;
  trackr.cmtrck += s;
  w.xwyd(t) += s * w.uwyd(t);
  w.ywyd(t) += s * w.vwyd(t);
  w.zwyd(t) += s * w.wwyd(t);
  trackr.xtrack(1) = w.xwyd(t);
  trackr.ytrack(1) = w.ywyd(t);
  trackr.ztrack(1) = w.zwyd(t);
  w.dnear(t) -= s;
  w.agwyd(t) += s / kClight;
  trackr.atrack = w.agwyd(t);
  mulbou.nrgaft = wydtrn.irnew;
  w.irlatt(t) = ltclcm.newlat;
  mulbou.lbndrx = w.irwyd(t) != wydtrn.irnew;
  wydsco(0);
  if (p.mmat != 0) {
    if (p.gmfp <= 1e-30) {
      rt::write_l(iounit::lunout, " In PHOTON: GMFP= ", p.gmfp, " GMFPR0= ", p.gmfpr0,
                  " GLE= ", p.gle);
      rt::write_l(iounit::lunout, " Have you got the right PWYD data set?");
      rt::stop_error("");
    }
    p.dpmfp -= s / p.gmfptt;
  }
  p.mmatld = p.mmat;
  wydtrn.irold = w.irwyd(t);
  if (flgsco.lfluxe && s > 0) wydsco(5);
  if (wydtrn.idisc < 0) {
    escape_end(p);
    return;
  }
  if (wydtrn.irnew != wydtrn.irold) {
    // Region change.
    w.irwyd(t) = p.ircur = wydtrn.irnew;
    set_medium(p);
    if (trackr.atrack >= cmtime.tcutof) {
      time_end(p);
      return;
    }
    if (p.matvru >= 1 && rrcoun.lmducl(p.matvru) &&
        !user_medium(p, wydtrn.irold, wydtrn.irnew, true))
      return;
    p.thrmul = p.mmat >= 1 ? 1.0 : 0.0;
    mulbou.lbndrx = false;
    mulbou.nrgbef = wydtrn.irnew;
    gtrhsc(p.ircur, wydaux.srhemi, wydaux.srhemo);
    if (below_threshold(p)) {
      threshold_end(p);
      return;
    }
    if (wydswt.limpre && prvsdc.lpvdem(3, trackr.iprodc) && !importance()) return;
    if (p.mmat != p.mmatld) goto cross_sections;
  } else {
    if (trackr.atrack >= cmtime.tcutof) {
      time_end(p);
      return;
    }
    if (below_threshold(p)) {
      threshold_end(p);
      return;
    }
  }
}

interaction_test:
  if (p.mmat != 0 && p.dpmfp < 5e-14) {
    switch (interact(p)) {
    case Next::setup: goto setup;
    case Next::returns: return;
    case Next::new_path: p.dpmfp = -std::log(1.0 - flrndm()); goto step;
    case Next::step: goto step;
    }
  }
  if (wydtrn.irnew == wydtrn.irold && rrcoun.limpru && wydswt.limpre &&
      prvsdc.lpvdem(3, trackr.iprodc) && !importance())
    return;
  goto step;
}

} // namespace voran
