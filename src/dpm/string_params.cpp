// String-package parameters for the chains of the dual-parton-model generator: one parameter
// set for the chains of the photon/hadron generator, two for its own chains, and the saved
// values for everything else. The first call also fixes the run's decay switches: long-lived
// hadrons are stable, and inside the transport every hadron the transport carries is left for
// it to decay while every other hadron decays in the string package.
#include "dpm/dpm_init.hpp"
#include "dpm/dpm_setup.hpp"
#include "particles/particles.hpp"
#include "records/dtchai.hpp"
#include "records/dtflg1.hpp"
#include "records/dtqvza.hpp"
#include "records/part.hpp"
#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// Long-lived hadrons kept stable: K0S, pi0, the hyperons, charm mesons and baryons; the
// last two (the neutral sigma and its antiparticle) only when it is not asked to decay.
constexpr int kStable[35] = {310,   111,   3122,  -3122, 3222,  -3222, 3112, -3112, 3322,
                             -3322, 3312,  -3312, 3334,  -3334, 411,   -411, 421,   -421,
                             431,   -431,  441,   4122,  -4122, 4222,  4212, 4112,  -4222,
                             -4212, -4112, 4232,  4132,  -4232, -4132, 3212, -3212};

struct Saved {
  bool lfirst = true, lfirph = true, lfirdt = true;
  double pdef[43] = {}; // parj values by parameter number
  int mdef12 = 0;
  double pset5 = 0; // parj(5) and mstj(12) once the first call has set the popcorn options
  int mset12 = 0;
};
Saved sv;

constexpr int kSavedParj[12] = {1, 2, 3, 5, 6, 7, 11, 18, 19, 21, 41, 42};
// parj(1..kFlavourInputs) hold every parameter of the derived flavour weights.
constexpr int kFlavourInputs = 18;

void restore(std::initializer_list<int> list) {
  for (int k : list) pydat1.parj(k) = sv.pdef[k];
}

void first_call() {
  Pydat1& p1 = pydat1;
  const Dtfrpa& f = dtfrpa;
  const bool print = dtqvza.lpri > 4;
  for (int k : kSavedParj) sv.pdef[k] = p1.parj(k);
  sv.mdef12 = p1.mstj(12);
  p1.mstu(4) = 4000;
  p1.mstu(22) = 50000;
  for (int i = 0; i < 35; ++i) {
    if (i >= 33 && f.isig0 != 0) continue;
    const int kc = pycomp(kStable[i]);
    if (kc > 0) pydat3.mdcy(kc, 1) = 0;
  }
  if (dtflg1.itrspt == 1) {
    // The transport decays the hadrons it carries.
    for (int i = 1; i <= 450; ++i) {
      if (part.kptoip(i) == 0) continue;
      const int kf = mpdgha(i);
      const int kc = pycomp(kf);
      if (kc > 0 && pydat3.mdcy(kc, 1) == 1) {
        if (print)
          rt::write_l(dtqvza.lout, " DT_INITJS: Decay flag for VORAN-",
                      "transport : particle should not ", "decay : ", kf, "  ", chpart.aname(i));
        pydat3.mdcy(kc, 1) = 0;
      }
    }
    // Hadrons the transport does not carry decay in the string package.
    for (int kc = 1; kc <= 500; ++kc) {
      const int kf = pydat2.kchg(kc, 4);
      if (kf == 0) continue; // an empty slot of the compressed table
      const int kp = mcihad(kf);
      if (kp > 0 && pydat3.mdcy(kc, 1) == 0 && part.kptoip(kp) == 0 &&
          !(chpart.aname(kp) == "BLANK") && !(chpart.aname(kp) == "RNDFLV")) {
        if (print)
          rt::write_l(dtqvza.lout, " DT_INITJS: Decay flag for VORAN-",
                      "transport: particle should decay ", ": ", kf, " ", chpart.aname(kp));
        pydat3.mdcy(kc, 1) = 1;
      }
    }
  }
  if (f.pdb > 0.0) {
    p1.parj(5) = f.pdb;
    p1.mstj(12) = 3;
  } else {
    p1.mstj(12) = 1;
  }
  for (int i = 1; i <= f.nmstu; ++i) p1.mstu(f.imstu(i)) = f.mstux(i);
  for (int i = 1; i <= f.nmstj; ++i) p1.mstj(f.imstj(i)) = f.mstjx(i);
  for (int i = 1; i <= f.nparu; ++i) p1.paru(f.iparu(i)) = f.parux(i);
  sv.pset5 = p1.parj(5);
  sv.mset12 = p1.mstj(12);
  sv.lfirst = false;
}

} // namespace

void dt_initjs_reset() { sv = Saved{}; }

void dt_initjs(int mode) {
  if (sv.lfirst) first_call();
  Pydat1& p1 = pydat1;
  const Dtfrpa& f = dtfrpa;
  const bool print = dtqvza.lpri > 4;
  auto& j = p1.parj;
  // The flavour choice of the string breaks works with weights derived from parj(1..18) and
  // mstj(12), made when mstu(123) is 0.  Those inputs as they were before this call:
  double flavour_in[kFlavourInputs];
  for (int k = 1; k <= kFlavourInputs; ++k) flavour_in[k - 1] = j(k);
  const int mstj12_in = p1.mstj(12);
  // Each mode starts from the values in force before the first call (modes 1 and 2 with the
  // popcorn options of the first call), so that the parameters of a fragmentation depend on its
  // mode only, not on the modes (or the fused-chain hand-over) of earlier events and histories.
  restore({1, 2, 3, 6, 7, 11, 18, 19, 21, 41, 42});
  if (mode == 1 || mode == 2) {
    j(5) = sv.pset5;
    p1.mstj(12) = sv.mset12;
  }
  if (mode == 1) {
    j(1) = 0.085;
    j(2) = 0.26;
    j(3) = 0.8;
    j(11) = 0.38;
    j(18) = 0.3;
    j(19) = 0.4;
    j(21) = 0.36;
    j(41) = 0.3;
    j(42) = 0.86;
    for (int i = 1; i <= f.nparj; ++i)
      if (f.iparj(i) > 0) j(f.iparj(i)) = f.parjx(i);
    if (sv.lfirph) {
      if (print) rt::write(dtqvza.lout, "(1X,A)", "DT_INITJS: KELSET-parameter for WINTOR");
      dt_jspara(0);
      sv.lfirph = false;
    }
  } else if (mode == 2) {
    const int v = dtflg1.ifrag(2);
    if (v == 1) {
      j(1) = 0.11;
      j(2) = 0.36;
      j(3) = 0.8;
      j(19) = 0.2;
      j(21) = 0.3;
      j(41) = 0.3;
      j(42) = 0.58;
      for (int i = 1; i <= f.nparj; ++i)
        if (f.iparj(i) < 0) j(-f.iparj(i)) = f.parjx(i);
      if (sv.lfirdt) {
        if (print) rt::write(dtqvza.lout, "(1X,A)", "DT_INITJS: KELSET-parameter for DROMEL");
        dt_jspara(0);
        sv.lfirdt = false;
      }
    } else if (v == 2) {
      j(1) = 0.11;
      j(2) = 0.27;
      j(3) = 0.3;
      j(6) = 0.35;
      j(7) = 0.45;
      j(18) = 0.66;
      j(21) = 0.6;
      j(42) = 1.3;
    }
  } else {
    restore({5});
    p1.mstj(12) = sv.mdef12;
  }
  // A change of those inputs has the weights derived anew at the next break, so that they are
  // the ones of this mode's parameters and not of the mode that fragmented first in the run
  // (which differs between a run and its continuation from a seed file).
  bool changed = p1.mstj(12) != mstj12_in;
  for (int k = 1; k <= kFlavourInputs; ++k) changed = changed || j(k) != flavour_in[k - 1];
  if (changed) p1.mstu(123) = 0;
}

} // namespace voran
