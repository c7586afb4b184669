// The dual-parton-model generator's event record (records/dtevt.hpp): its writer, its reset
// for a new event attempt, and the running conservation checks over its entries.
#pragma once

namespace voran {

// ---- Writer ---------------------------------------------------------------------------------
// Appends one entry: status ist, identity id (PDG code or special identity), mothers m1, m2
// (a negative mother counts back from the new entry, 0 none), four-momentum (GeV), idres,
// idxres and chain code idc. The mothers list the entry as a daughter; the mass follows from
// the four-momentum (signed for photons and weak bosons); positions come from the first mother
// (for chains and imported strings from both ends). A full record stops the run.
void dt_evtput(int ist, int id, int m1, int m2, double px, double py, double pz, double e, int idr,
               int idxr, int idc);
// Empties the record for a new attempt: the rows of the previous event (every row on the first
// event of the run), the block pointers and the chain statistics of the event.
void dt_evtini();

// ---- Conservation checks --------------------------------------------------------------------
// Running four-momentum sum: imode 1 starts it, 2 adds, 3/-3 checks to 1e-10 GeV, 4 to 0.01,
// 5 to 0.1, -1 to the tolerance eio. A check zeroes the sums; irej = 1 when it fails.
void dt_evtemc(double pxio, double pyio, double pzio, double eio, int imode, int ipos, int& irej);
// Running sum of signed quark codes (PDG numbering): mode 1 starts it with id, 3 checks, other
// positive modes add and negative ones subtract id, coded as a parton or hadron PDG code
// (id1 = 1), a particle index (2) or a hadron PDG code through the particle table (3).
void dt_evtflc(int id, int id1, int mode, int ipos, int& irej);
// Running charge and baryon-number sums of PDG code id: mode 1 starts, 2 adds, -2 subtracts,
// 3 checks.
void dt_evtchg(int id, int mode, int ipos, int& irej);
// Four-momentum balance of a two-to-two transformation: mode 1/2 (negated -1/-2) start or add
// pp1, pp2, pt1, pt2; mode 3 checks to 1e-10 GeV.
void dt_emc1(const double* pp1, const double* pp2, const double* pt1, const double* pt2, int mode,
             int ipos, int& irej);
// Balance of classes of entries: the entries whose status is one of ip1..ip5 are added (flavour
// coded as mp), those of in1..in5 subtracted (coded as mn); mode selects the checks (1
// four-momentum, 2 flavour, 3 both, 4 four-momentum and charges, 5 all three).
void dt_emc2(int ip1, int ip2, int ip3, int ip4, int ip5, int mp, int in1, int in2, int in3,
             int in4, int in5, int mn, int mode, int ipos, int& irej);

} // namespace voran
