// Heavy-ion identifiers.  Outside the transport an ion is named by its full ion code
//   a = slot + 100*A + 100000*Z + 10000000*m + 1000000000*h   (sign ignored)
// with mass number A, charge Z, isomer number m, hyper flag h and a slot 1..30 of the
// heavy-fragment table fheavy (0: none given); charges 100..149 are written with isomer digit 1
// and Z - 100.  Inside the transport d, t, 3He and 4He are the particle codes -3..-6, and a heavier
// ion is the short code -slot (-7..-30), loaded on demand into the generic entry -2.
#pragma once

namespace voran {

// Full ion code -> short heavy-ion code (-3..-6, or -slot); records the ion in its slot of
// fheavy with its atomic and nuclear masses.  Codes below 100000 in magnitude are left alone.
void dcdion(int& ionid);

// Loads the heavy ion of short code ionid (< -6) into the generic entry -2 of paprop, part and
// thrscm and sets ionid = -2; ionid >= -6 is left unchanged.
void setion(int& ionid);

// Mass number, charge and isomer number of any code: a full ion code, a short heavy-ion code or
// a particle code.  Changes nothing else.
void usrdci(int ionid, int& iona, int& ionz, int& ionm);

// Stores the ion of the generic entry -2 in slot 30 of fheavy and returns its full ion code
// (negative, slot digits 30).
void sthvio(int& ionid);

// Resets the scratch entry 0 of the particle tables after a nuclear event (idpart must be 0).
void rstppr(int idpart);

// Isotope and isomer lookup between a nuclide (ia, iz) in isomeric state is (0: the ground
// state) and its place in the tables, with the half-life t12iso (s), atomic mass excess exmiso
// (MeV), twice the spin jspnis and parity jprtis of the state.
// kisomr <= 0 on entry: (ia, iz, is) are given; kisomr returns the isomer's place in the isomer
// list, or for a ground state its column in the nuclide tables (below 1 when the nuclide has no
// measured mass: then t12iso = 0, jspnis = -1, jprtis = 0 and the mass comes from the mass
// formula).  An isomer that does not exist gives kisomr = 0, t12iso = -1e30, exmiso = 1e30,
// jspnis = -100000 and jprtis = 0.
// kisomr > 0 on entry: the place in the isomer list is given and (ia, iz, is) are returned; a
// place beyond the list stops the run.
void ismrch(int& ia, int& iz, int& is, int& kisomr, double& t12iso, double& exmiso, int& jspnis,
            int& jprtis);

} // namespace voran
