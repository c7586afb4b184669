// Working state of the resonance decays (pyresd): a decay runs in steps, breadth-first through
// the generations of resonances; each step decays together the up to three resonances of one
// system (the resonance itself in the first step, later the products of a decayed resonance),
// choosing channels from the partial widths at the actual masses, product masses, decay angles
// with their correlations, the frame of the event, history and showers.  All of it keeps its
// values between calls; tests read it to see the choices of the last call.
#pragma once

namespace voran {

class ResonanceDecay {
public:
  static constexpr int kMaxSteps = 50;         // rows of the step table IREF
  static constexpr int kMaxRechoices = 1000;   // re-choices of one step before it gives up
  static constexpr int kMaxAngleTries = 10000; // rotations, and angle sets, before keeping one

  static void run(int ires);
  // WT and WTMAX of the current angles, from the step's state below and the record (the W
  // decay products of a top-like decay in the two rows after N); tests call it on kinematics
  // they set up.
  static void weight();

  // Step table: IREF(IP,1..3) the resonances of step IP, IREF(IP,7) the code and IREF(IP,8)
  // the row of the resonance whose products they are (0 in the first step).
  static inline int iref[kMaxSteps + 1][9] = {};
  static inline int ip = 0, np = 0;
  // Per step.
  static inline int jtmax = 0, nsav = 0, ninh = 0, it4 = 0;
  // Per slot JT = 1..3.
  static inline int kdcy[4] = {}, kfl1[4] = {}, kfl2[4] = {}, kfl3[4] = {}, keql[4] = {};
  static inline int nsd[4] = {};
  static inline int kcqm[4] = {}, kcq1[4] = {}, kcq2[4] = {}, kcq3[4] = {};
  static inline int id = 0, kfa = 0, kca = 0, kfc1a = 0, kfc2a = 0, kfc3a = 0;
  // Channel choice.
  static inline double wdtp[201] = {}, wdte[201][6] = {};
  static inline double wdte0s = 0, rkfl = 0;
  static inline int idl = 0, idc = 0, ipm = 0, kfb = 0;
  // Product masses and storage.
  static inline double pmmn[4] = {}, pwid1 = 0, pwid2 = 0, pwid3 = 0, pmtot = 0, pmsum = 0;
  static inline int kflw = 0, kcw = 0, iwid1 = 0, iwid2 = 0, iwid3 = 0, kflw1 = 0, kflw2 = 0,
                    kflw3 = 0, loop = 0, mstu10 = 0, isid = 0, idau = 0;
  static inline double ckin45 = 0, ckin47 = 0, xm[5] = {};
  // Angles and correlation kinematics.
  static inline int ilin[7] = {}, imin = 0, imax = 0, iord = 0, iakipd = 0;
  static inline double cthe[4] = {}, phi[4] = {}, therr = 0, phirr = 0;
  static inline double pk[7][5] = {}, pkk[7][7] = {}, wt = 0, wtmax = 0;
  // Angular weights.
  static inline int kfagm = 0, kfwa = 0, kflf1a = 0, kflf2a = 0, i1 = 0, i2 = 0, i3 = 0, i4 = 0;
  static inline double ef1 = 0, af1 = 0, vf1 = 0, ef2 = 0, af2 = 0, vf2 = 0, va12as = 0;
  // Frame, history and showers.
  static inline double dpmo[6] = {}, pmshow = 0;
  static inline int nshbef = 0, nshaft = 0, ishow1 = 0, ishow2 = 0, ishow3 = 0;
  static inline int kfl1a = 0, kfl2a = 0, kfl3a = 0, nsd1 = 0, nsd2 = 0, nsd3 = 0;

private:
  enum class Next { Decayed, Empty, Stop };
  static Next choose();      // channels of the step, from the choice point on
  static bool store(int jt); // product masses and storage of slot JT
  static bool angles();      // decay angles with the correlation weight
  static void rotate();      // random rotation of the weight kinematics
  static bool finish();      // frame, history, showers, new steps
  static void give_up(int merr, const char* text);
  static void drop_step(); // the step's products removed, its resonances as before the step
};

} // namespace voran
