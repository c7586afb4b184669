// Services of the nuclear de-excitation that the nuclear data and the nuclear-model set-up use:
// mass formulas, pairing and shell corrections, level estimates, Dostrovsky's barrier factors,
// the nuclear mass from an atomic mass, the Fermi break-up set-up and the set-up call of the
// evaporation.
#pragma once

namespace voran {

// Nuclear mass (GeV) of nucleus (ia, iz) from its atomic mass ama (GeV).
double amaamn(double ama, int ia, int iz);

// Atomic mass excess (MeV) of (a, z) from the mass formula that imssfr of evaflg selects (1..6).
double enrgxx(double a, double z);

// Cameron-type mass excess (MeV).  The first call of the run stores a as the hydrogen-atom and z
// as the neutron mass excess and returns -1e30.
double enrg(double a, double z);
// Makes the next enrg call the first one again (tests that read several data files).
void enrg_reset();

// Liquid-drop mass excess (MeV) with tabulated shell and pairing terms.
double enrgnw(double a, double z);

// Droplet-type mass excess (MeV) in the Myers-Swiatecki form.
double enrgms(double a, double z);

// A mass excess (MeV) of (a, z) through the nuclear-mass lookup, with the lookup's izz0.
double enknow(double a, double z, int& izz0);

// Estimated energies (GeV) of the first and second excited levels of (ja, jz) and the energy
// where its level continuum starts.
void eexlvl(int ja, int jz, double& eex1st, double& eex2nd, double& eexcon);

// Pairing energy (MeV) of (jz protons, jn neutrons) under pairing option mode.
double pairng(int jz, int jn, int mode);

// Pairing shift at the fission saddle from the ground-state pairing gap delpai.
double pai4fs(int jz, int jn, double delpai);

// Shell correction (MeV) of (jz, jn) under shell option mode; lmssdr true when it comes from
// measured masses.
double shlltr(int jz, int jn, double pairus, int mode, bool& lmssdr);

// Dostrovsky's barrier penetrability factor k (bpdost) and inverse-cross-section parameter c
// (cedost) of an emitted proton (i = 1) or helium-4 (i = 2) leaving a nucleus of charge z.
double bpdost(int i, double z);
double cedost(int i, double z);

// Fermi break-up set-up over the state list of frbkcm; lnchlp selects nuclear masses.
void frbkin(bool lnchlp, bool lprint);

// One excited nucleus through the evaporation chain; with iares = izres = -1 the one-time set-up
// of the evaporation only.  MeV, MeV/c; angular momenta in MeV fm/c.
void evprtn(int& iares, int& izres, double& amresd, double& uexres, double& ekstar, double& prstar,
            double& pxstar, double& pystar, double& pzstar, double& anstar, double& axstar,
            double& aystar, double& azstar, int& istres, int& ismres, const int& ihyres,
            const int* khyres, const double* bhyres, int jfiss, int iacmp0, int izcmp0, int kproj0,
            int npemi0, int lproj0);
// Makes the next evprtn call make the one-time set-up again (tests of the set-up call).
void evprtn_reset();

} // namespace voran
