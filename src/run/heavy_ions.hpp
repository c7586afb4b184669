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

// Isotope and isomer lookup: half-life t12iso (s), atomic mass excess exmiso (MeV), twice the
// spin jspnis (negative: unknown) and parity jprtis (0: unknown) of nuclide (ia, iz) in isomeric
// state is; kisomr the nuclide's index in the tables (1-based), 0 when the state is absent.
// Stops the run when the nuclide is not tabulated.
//
// Minimal version until the isomer tables are provided: ground states only (an isomer gets the
// ground state's mass excess and half-life and index 0), spin and parity unknown.
void ismrch(int ia, int iz, int is, int& kisomr, double& t12iso, double& exmiso, int& jspnis,
            int& jprtis);

// Nuclear mass (GeV) of nucleus (ia, iz) from its atomic mass ama, and the inverse; the electron
// binding energies are those of nucdat (elbnde), set by the nuclear-model initialisation.
double amaamn(double ama, int ia, int iz);
double amnama(double amn, int ia, int iz);

} // namespace voran
