// Start of every QMD event attempt: the saved switches and model switches come back, the
// reaction is checked, its kinematics, frames and cut-offs are computed, the options of the
// switches are applied and the run is described on the generator's unit.
#include <algorithm>
#include <cmath>
#include <vector>

#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "oldstring/oldstring.hpp"
#include "qmd/element_symbols.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_state.hpp"
#include "records/ludat2.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

// Model switches that the string module's one-time set-up changed: applied again at every
// later event start, after the saved model switches came back.
struct IdaWrite {
  int index;
  int value;
};
std::vector<IdaWrite> string_setup_writes;

[[noreturn]] void stop(std::string_view reason) { flabrt("start", reason); }

// Mass excess (GeV) of (a, z), 0 outside 0 <= z <= a.
float excess(int a, int z) {
  if (a < 0 || z < 0 || z > a) return 0.0f;
  int izz0 = 0;
  return static_cast<float>(exmsaz(a, z, true, izz0) * 0.001f);
}

// Mass, mass per nucleon and separation energies of a nucleus (a, z).
void nucleus(int a, int z, float& exma, float& fm, float& fmpn, float& sen, float& sep,
             float& binding) {
  const Qmdkeep& k = qmdkeep;
  exma = excess(a, z);
  fm = static_cast<float>(static_cast<double>(0.9312389f) * a + static_cast<double>(exma));
  fmpn = a > 0 ? fm / static_cast<float>(a) : 0.0f;
  sen = 0.0f;
  sep = 0.0f;
  if (a - 1 >= z && a >= 1) sen = static_cast<float>(excess(a - 1, z) + k.exman - exma);
  if (z - 1 >= 0) sep = excess(a - 1, z - 1) + k.exmap - exma;
  binding = (sep + sen) * 0.5f;
}

// Nuclear radius (fm): the two-term form with the fixed exponent, or r0 A^(1/3).
float radius(int a) {
  if (a <= 1) return 0.0f;
  const float fa = static_cast<float>(a);
  if (parmbl.ida(17) != 0) return 1.19f * std::pow(fa, 0.3333f) - 1.61f * std::pow(fa, -0.3333f);
  return parmbl.da(3) * std::pow(fa, 1.0f / 3.0f);
}

std::string_view symbol(int z) {
  if (z < 1) return " n";
  return qmd_element_symbols[static_cast<std::size_t>(std::min(z, 108) - 1)];
}

} // namespace

void start() {
  Nlist1& l1 = nlist1;
  Nlist2& l2 = nlist2;
  Nlist3& l3 = nlist3;
  Parmbl& pm = parmbl;
  Qmdkeep& k = qmdkeep;
  Qmdevt& q = qmdevt;
  Bl1& b1 = bl1;
  Bl2& b2 = bl2;
  Bl3& b3 = bl3;
  Nucloc& nl = nucloc;
  Nncms& cm = nncms;
  const Iounits& io = iounits;
  const bool pr = io.ioflag;
  const int u = io.iou;
  const float emnuc = prtpar.emnuc;
  auto sw = [&l2](int i) -> bool& { return l2.switch_(i); };

  // 1-2. Every attempt starts from the initialised settings.
  l2.switch_ = k.switsv;
  pm.da = k.ddasv;
  pm.ida = k.idasv;
  l1.ref = k.refsv;
  l3.b = -100.0f;
  b1.ierror = 0;

  // 3-4. Masses and separation energies of projectile and target.
  q.improj = l2.n1;
  q.izproj = l2.iz1;
  if (l2.iz1 >= 0) {
    nucleus(l2.n1, l2.iz1, q.exmapr, q.fmpr, nnccss.fmprpn, q.senpr, q.seppr, q.bindingpr);
  } else {
    q.exmapr = 0;
    q.senpr = q.seppr = q.bindingpr = 0;
  }
  q.imtg = l2.n2;
  q.iztg = l2.iz2;
  nucleus(l2.n2, l2.iz2, q.exmatg, q.fmtg, nnccss.fmtgpn, q.sentg, q.septg, q.bindingtg);

  sw(7) = false;
  if (io.ixflag) rt::write_l(io.ioe, " IZ1,N1,IZ2,N2,EMNUC", l2.iz1, l2.n1, l2.iz2, l2.n2, emnuc);

  // 7-8. Kind of projectile and the reaction checks.
  if (l2.iz1 >= 0) {
    if (l2.n1 < 1 || l2.n2 < 0) {
      if (pr) rt::write_l(u, "-8- wrong mass numbers", l2.n1, l2.n2);
      stop("wrong mass number");
    }
    if (l2.n1 < l2.iz1 || l2.n2 < l2.iz2) {
      if (pr) rt::write_l(u, "-8- wrong charge numbers", l2.iz1, l2.iz2);
      stop("wrong mass number");
    }
    b2.emproj = emnuc;
  } else {
    b3.ityppr = l2.n1;
    if (std::abs(l2.n1) < 1 || std::abs(l2.n1) > 69) {
      if (pr) rt::write_l(u, "-8- iz1<0  wrong n1 n1=", l2.n1);
      stop("wrong n1");
    }
    b2.emproj = ludat2.pmas(std::abs(l2.n1));
    l2.n1 = 1;
    q.improj = 1; // one particle heads the event record
    luiflv(b3.ityppr, q.ifla, q.iflb, q.iflpr, q.ksp);
    // A hadron is its own projectile mass.
    q.fmpr = b2.emproj;
    nnccss.fmprpn = b2.emproj;
  }
  if (l2.n1 > l2.n2 + 19 && l2.n2 != 0) {
    if (pr) {
      rt::write_l(u, "-8- n1,n2=", l2.n1, l2.n2);
      rt::write_l(u, "-8- devo abort: choose larger particle number as target");
    }
    stop("wrong n1,n2");
  }

  // 9-10. Single-hadron projectile mode and the nucleon-nucleon case.
  if (sw(24)) {
    if (l2.n1 != 1) {
      if (pr) rt::write_l(u, "-8- switch(24)=t only for single projectile allowed");
      stop(" wrong switch(24)");
    }
    sw(6) = false;
    sw(8) = true;
    sw(17) = true;
    sw(19) = false;
    sw(21) = false;
    sw(23) = false;
    l2.idtcl = l2.ndt + 10;
    pm.ida(23) = 1;
    pm.ida(27) = 1;
    pm.ida(28) = 0;
    pm.ida(33) = 1;
    pm.ida(34) = 2;
  }
  if (l2.n1 == 1 && l2.n2 == 1) {
    pm.ida(4) = 0;
    pm.ida(7) = 0;
    sw(23) = true;
  }

  // 11. Energy and frame of the input energy.
  if (l3.elgev < 0.05f) {
    if (pr) rt::write_l(u, "-8- devo should not be used for such a kinetic energy");
    stop(" wrong energy");
  }
  if (l1.ref == "cld") {
    l1.ref = " nn";
    potblk.elab = 2.0f * (l3.elgev * l3.elgev - emnuc * emnuc) / emnuc;
    q.icld = 1;
  } else {
    potblk.elab = l3.elgev;
    q.icld = 0;
  }

  // 12. Kinematics of a projectile nucleon (or hadron) on a target nucleon.
  {
    const double m = b2.emproj;
    const double e = potblk.elab;
    q.pproj = std::sqrt((2.0 * m + e) * e);
    cm.pprojx = q.pproj;
    cm.eproj = m + e;
    q.amproj = q.amtar = b2.emproj;
    cm.umo = std::sqrt(2.0 * m * m + 2.0 * m * cm.eproj);
    q.cmener = static_cast<float>(cm.umo);
    cm.gamcm = (cm.eproj + m) / cm.umo;
    cm.bgcm = q.pproj / cm.umo;
    cm.pcm = cm.gamcm * q.pproj - cm.eproj * cm.bgcm;
    const double mn = emnuc;
    q.s2 = (e + mn + m) * (e + mn + m) - q.pproj * q.pproj;
    q.avirt = (q.s2 - mn * mn - m * m) * 0.5 / mn / m;
    if (pr) rt::write_l(u, "-8- avirt   avirt=", q.avirt, emnuc, b2.emproj);
    if (q.avirt < 1.0) {
      if (pr) rt::write_l(u, "-8- numerical error avirt.lt.1.   avirt=", q.avirt);
      stop(" numerical error");
    }
    nl.betann = static_cast<float>(std::sqrt((q.avirt - 1.0) / (1.0 + q.avirt)));
    nl.gamnn = 1.0f / std::sqrt(1.0f - nl.betann * nl.betann);
  }

  // 13. Velocities of projectile and target in the frame of the computation.
  if (l1.ref == "lab") {
    q.beta1 = static_cast<float>(
        -q.pproj / std::sqrt(static_cast<double>(b2.emproj) * b2.emproj + q.pproj * q.pproj));
    q.beta2 = 0.0f;
  } else if (l1.ref == "nn " || l1.ref == " nn") {
    q.beta1 = -nl.betann;
    q.beta2 = nl.betann;
  } else {
    if (pr) rt::write_l(u, "-8- frame not implemented");
    errex("run aborted");
    stop("run aborted");
  }

  // 14. Parameters into model switches; the step of separate cluster evolution.
  if (l3.sepfp != 1.0f) pm.da(4) = l3.sepfp;
  if (l3.sepft != 1.0f) pm.da(9) = l3.sepft;
  pm.da(11) = l3.b;
  if (l2.idtcl < 0) {
    l2.idtcl = l2.ndt + 10;
  } else {
    l2.idtcl = (l2.idtcl / 5) * 5 + 1;
    if (pm.ida(8) <= 2) {
      if (pr) rt::write_l(u, "-8- conflicting idtcl and ida(8) specification");
      errex("change input data");
      stop("change input data");
    }
  }

  // 15. Size of the system and the run line.
  if (pr) rt::write(u, "(' -8- ',1x,72('-'))");
  b1.nt = l2.n1 + l2.n2;
  if (b1.nt > nbarym) {
    errex("particle number too large:nt.gt.nbarym");
    stop("particle number too large");
  }
  if (pr) {
    if (l2.iz1 >= 0)
      rt::write(u,
                "(' -8- collision of a,z=(',2i4,') on a,z=(',2i4,'); total=',               "
                "i4)",
                l2.n1, l2.iz1, l2.n2, l2.iz2, b1.nt);
    else
      rt::write(u,
                "(' -8- collision of hadron (type',i4,') on a,z=(',2i4,                     "
                "');total=', i4)",
                b3.ityppr, l2.n2, l2.iz2, b1.nt);
    if (l2.nruns < 0)
      rt::write_l(u, "-8- event no. should be positive. ????? nruns=", l2.nruns);
    else
      rt::write_l(u, "-8- event no.:", l2.nruns);
  }

  // 16. Beam velocities and the radii.
  q.gam1 = 1.0f / std::sqrt(1.0f - q.beta1 * q.beta1);
  q.p01 = q.gam1 * b2.emproj * q.beta1;
  q.gam2 = 1.0f / std::sqrt(1.0f - q.beta2 * q.beta2);
  q.p02 = q.gam2 * emnuc * q.beta2;
  if (pr)
    rt::write(u, "(' -8- proj. p,gamma: ',2f11.4,'; targ. p,gamma: ',2f11.4)", q.p01, q.gam1, q.p02,
              q.gam2);
  if (l2.nprint == 0) l2.nprint = l2.ndt + 1;
  nl.rr1 = radius(l2.n1);
  nl.rr2 = radius(l2.n2);
  if (pr) rt::write(u, "(' -8- radius proj, targ:',2f8.4)", nl.rr1, nl.rr2);

  // 17. Time stepping, impact parameter and the collision-search cut-offs.
  if (pr && (!sw(23) || l3.dt != 0.2f)) rt::write(u, "(' -8- timestep ',1f8.4)", l3.dt);
  if (l2.idtcl > l2.ndt) {
    if (pr) rt::write_l(u, "-8- no separate evolution of clusters");
  } else {
    if (l2.idtcl <= 4) {
      if (pr) rt::write_l(u, "-8- idtcl<5 does not seem to be appropriate");
      l2.idtcl = l2.ndt + 1;
    }
    if (pr && !sw(23))
      rt::write_l(u, "-8- after ", l2.idtcl, "timesteps separate evolution of clusters");
  }
  b1.inocol = 0;
  if (pr) {
    rt::write_l(u, "-8- impact parameter stochastically chosen between", "0. and ",
                std::min(-l3.b, nl.rr1 + nl.rr2 + 3.0f), " fm ");
    rt::write_l(u, "-8- events without collisions not recorded");
  }
  for (int i = 1; i <= 121; ++i) cbk.seacut(i) = k.seacsv(i) * l3.cutfct;
  if (pr && l3.cutfct != 1.0f)
    rt::write(u,
              "(' -8- collision search cutoffs',                                          "
              "/,(5(1x,f7.1)))",
              cbk.seacut);

  // 18. Options of the switches.
  if (pm.ida(15) != 0 || l3.sepfp > 999.0f) {
    if (pr) {
      rt::write_l(u, "-8- option: suppression of secondary rescattering");
      rt::write_l(u, "-8-       no collisions with hadrons from resonance");
      rt::write_l(u, "-8-       decay and string sea");
    }
    if (pm.ida(15) == 0) pm.ida(15) = 1;
    if (l3.sepfp > 999.0f) pm.da(4) = 1.0f;
  }
  if (sw(9)) {
    if (pr) rt::write_l(u, "-8- delta,rho,omega and strange hadrons are kept stable.");
    pm.ida(1) = 1;
    pm.ida(41) = 1;
    pm.ida(52) = 0;
    sw(16) = true;
  }
  if (sw(13)) {
    if (pr) rt::write_l(u, "-8- option: string fusion to ropes");
    pm.ida(47) = 1;
  } else {
    pm.ida(47) = 0;
  }
  if (sw(6) || sw(23) || sw(19)) {
    if (pr) rt::write_l(u, "-8- cascade mode");
    pm.ida(28) = 1;
  }
  if (sw(8) && pr) {
    rt::write_l(u, "-8- first n collision with nucleon from other");
    rt::write_l(u, "    nucleus or a secondary, resp. a N which", " had a collision before.");
  }
  if (sw(10)) {
    if (sw(4)) {
      if (pr) rt::write_l(u, "-8- switches 4 and 10 conflict");
      stop(" switches 4 and 10");
    }
    if (pr) rt::write_l(u, "-8- pauli blocking for delta decay");
  }
  if (sw(11)) {
    if (sw(4)) {
      if (pr) rt::write_l(u, "-8- switches 4 and 11 conflict");
      stop(" switches 4 and 11");
    }
    if (pr) rt::write_l(u, "-8- pauli blocking for initialisation");
  }
  if (sw(12) && pr) rt::write_l(u, "-8- no collisions");
  if (sw(14)) pm.ida(42) = 1;
  if (q.first) {
    const rt::Vec<int, 60> before = pm.ida;
    ldinit();
    string_setup_writes.clear();
    for (int i = 1; i <= 60; ++i)
      if (pm.ida(i) != before(i)) string_setup_writes.push_back({i, pm.ida(i)});
  } else {
    for (const IdaWrite& w : string_setup_writes) pm.ida(w.index) = w.value;
  }
  if (!sw(16) && pr) rt::write_l(u, "-8- unstable particles are forced to decay at the end");

  // 19. Separate evolution of participants and spectators.
  if (sw(17)) {
    q.iswi17 = 1;
  } else {
    q.iswi17 = 0;
    if (potblk.elab < 10.0f) {
      if (pr) {
        rt::write_l(u, "-8- switch(17)=f does not seem to be appropriate");
        rt::write_l(u, "-8- elab=", potblk.elab);
        rt::write_l(u, "-8- switch(17) is set to true");
      }
      sw(17) = true;
      if (potblk.elab < 1.9f) {
        pm.ida(23) = 1;
        if (pr) rt::write_l(u, "-8- non-relativistic propagation chosen");
      }
      q.iswi17 = 1;
    } else {
      q.bmax17 = 0.5f * (nl.rr1 + nl.rr2);
      if ((l2.n1 + 19 >= l2.n2 && (l2.n2 == 0 || q.bmax17 > std::abs(l3.b))) || b1.nt <= 20) {
        if (pr) {
          rt::write_l(u, "-8- switch(17)=f does not seem to be appropriate");
          rt::write_l(u, "-8- n2,n1=", l2.n2, l2.n1, "b=", l3.b, "0.5*(rr1+rr2)=", q.bmax17);
          rt::write_l(u, "-8- switch(17) is set to true");
        }
        sw(17) = true;
        q.iswi17 = 1;
      } else {
        if (!sw(21) && l3.b < 0.0f) q.iswi17 = 2;
        if (pr) rt::write_l(u, "-8- separated evolution of the participants and spectators");
      }
    }
  }

  // 20-23. Further options.
  if (sw(18) && pr) rt::write_l(u, "-8- no particle/jet sytem decay during dynamical evolution");
  if (sw(19)) {
    sw(6) = true;
    if (pm.ida(34) == 0) sw(23) = true;
    if (pr) rt::write_l(u, "-8- 1+1-dimensional motion in events");
    pm.ida(23) = 1;
    pm.ida(7) = 0;
  }
  if (sw(20) && pr) rt::write_l(u, "-8- no elastic events are written on unit 9");
  if (sw(21)) {
    if (pr)
      rt::write_l(u, "-8- only the fireball dynamics is calculated. spectators ", "are left out.");
    if (sw(17)) {
      errex("switch(17),switch(21) conflict");
      stop(" switch 17 and 21");
    }
    sw(11) = false;
    std::string_view first2;
    if (l2.iz1 < 0) {
      switch (b3.ityppr) {
      case 41: first2 = "p+"; break;
      case 42: first2 = "n "; break;
      case -41: first2 = "p-"; break;
      case 17:
      case -17:
      case 23: first2 = "pi"; break;
      case 18: first2 = "k+"; break;
      case -18: first2 = "k-"; break;
      default: first2 = "hd"; break;
      }
    } else {
      first2 = symbol(l2.iz1);
    }
    std::string label(first2);
    label += symbol(l2.iz2);
    l1.header = label;
  }
  if (sw(22) && pr) rt::write_l(u, "-8- restart option is switched on ");
  if (sw(23)) {
    sw(6) = sw(8) = true;
    if (pm.ida(23) == 0) pm.ida(23) = 1;
    pm.ida(27) = 1;
    l2.ndt = 1;
    l3.dt = std::max(100.0f * pm.da(5), 15.0f * pm.da(5) * (nl.rr1 + nl.rr2));
    if (pr) rt::write_l(u, "-8- modified (sw(23)=t)  dt=", l3.dt);
    if (b1.nt == 2) sw(21) = true;
  }

  // 24-25. Observer-time start, printout mode, the equation of state and the run counters.
  if (pm.ida(23) == 1) pm.ida(27) = 1;
  if (pm.ida(36) > 1 && pm.ida(38) != 3 && pm.ida(38) != 4) pm.ida(36) = 0;
  if (b1.nt <= 0) {
    errex("no particles");
    stop(" no particles");
  }
  seteos();
  if (q.first) {
    k.xcoll = 0;
    Cputim& t = cputim;
    t.tmcoll = t.tmsctr = t.tmpali = t.tmprop = t.tmabsr = 0;
    Countb& c = countb;
    c.xininw = c.xfirst = c.xbldel = c.xblock = 0;
  }

  // 26-27. Region sizes, velocities and rapidities of the two nuclei.
  float f = 1.5f * pm.da(22);
  if (sw(21) || sw(23)) {
    pm.da(22) = 2.0f;
    f = 3.0f;
    if (l2.n1 == 1 && potblk.elab < 2.0f) {
      pm.da(22) = 3.0f;
      f = 4.5f;
    }
  }
  nl.rprsq = (nl.rr1 + f) * (nl.rr1 + f);
  nl.rtasq = l2.n2 == 0 ? 0.0f : (nl.rr2 + f) * (nl.rr2 + f);
  nl.betapr = q.beta1;
  nl.betata = q.beta2;
  if (pr) {
    rt::write_l(u, "-8- reaction variables");
    rt::write_l(u, "-8- rprsq,rtasq,betapr,betata");
    rt::write_l(u, "-8-", nl.rprsq, nl.rtasq, nl.betapr, nl.betata);
  }
  nl.yproj = 0.5f * std::log((1.0f + nl.betapr) / (1.0f - nl.betapr));
  nl.ytarg = 0.5f * std::log((1.0f + nl.betata) / (1.0f - nl.betata));
  nl.betapl = -0.9f * nl.betann;
  nl.betatl = 0.9f * nl.betann;
  if (l1.ref == "lab") {
    q.betaol = nl.betapl;
    q.gammal = 1.0f + nl.betann * q.betaol;
    nl.betapl = (q.betaol - nl.betann) / (1.0f - nl.betann * q.betaol);
    nl.betatl = (0.9f * nl.betann - nl.betann) / q.gammal;
    if (std::abs(nl.betapl) > 1.0f || std::abs(nl.betatl) > 1.0f) {
      if (pr) rt::write_l(u, "-8- wrong betapl, betatl=", nl.betapl, nl.betatl);
      stop(" wrong betapl, betatl");
    }
  }

  // 28-29. The reaction of this event and the halved first steps.
  b3.n1old = l2.n1;
  b3.iz1old = l2.iz1;
  b3.n2old = l2.n2;
  b3.iz2old = l2.iz2;
  q.dtold = l3.dt;
  q.ikdtsw = 0;
  if (nl.gamnn > 4.0f && pm.ida(30) == 1 && pm.ida(23) == 0) {
    if (pr && pm.ida(27) != 1) rt::write_l(u, "-8- warning:ida(27)=0,ida(30)=1 do not fit");
    q.ikdtsw = static_cast<int>((nl.rr1 + nl.rr2) * 24.0f / (nl.gamnn * l3.dt)) + 1;
    if (pr) rt::write_l(u, "-8- ikdtsw=", q.ikdtsw);
  }
  q.first = false;
}

} // namespace voran
