// Initial state of a neutrino interaction with a nucleus: the request decoded into the channel
// switches and the upper-bound cross sections of the channels, or an external event taken from
// "nu-tape" or from an attached generator's store, and the target isotope chosen in the material.
#pragma once

namespace voran {

// ij (out): hadron-table code of the neutrino (not written when mmmat < 0); ijij: request word,
// 10000 x particle code + flag word (-1 external events, 0 keep the previous settings, else four
// channel digits); eke: the neutrino's kinetic energy (GeV); mmmat: material index, negative for
// a new interaction on the target chosen before; lnupau: reuse the previous target table.
// Returns false, choosing no target, when channels are on but the neutrino is below the threshold
// of every reaction in the material (all cross sections zero); true otherwise.
bool nuscti(int& ij, int ijij, double eke, int mmmat, bool lnupau);

// What nuscti keeps between calls.
struct NusctiState {
  bool lfirst = true;
  int mmat = 0, ijpapr = 0;
  double sgnunc[2] = {};
  static constexpr int mxsigm = 240;
  int izsigm[mxsigm + 1] = {}, insigm[mxsigm + 1] = {}, isindx[mxsigm + 1] = {};
  double sgnusc[mxsigm + 1] = {};
  int isocou = 0, ischoi = 0;
  // External events.
  bool ltape = false; // "nu-tape" has been opened
  int nbuff = 1500, icoll = 0, isec = 0, irec = 0, mbuff = 0, jrffst = 0;
  int jcoll = 0, jrec = 0, jrecnw = 0;
  int mult[59960] = {};
  int kbuf[1500] = {};
  float pxbuf[1500] = {}, pybuf[1500] = {}, pzbuf[1500] = {};
};
inline NusctiState nuscti_state;

} // namespace voran
