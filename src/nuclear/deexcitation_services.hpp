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

// Liquid-drop mass excess (MeV) with tabulated shell and pairing terms: the Gilbert-Cameron
// set (enrgce), Cook's set (enrgck), the szgiex set (enrgnw and enrgex, the same values).
double enrgce(double a, double z);
double enrgck(double a, double z);
double enrgnw(double a, double z);
double enrgex(double a, double z);

// Droplet-type mass excess (MeV) in the Myers-Swiatecki form.
double enrgms(double a, double z);

// A mass excess (MeV) of (a, z) through the nuclear-mass lookup, with the lookup's izz0.
double enknow(double a, double z, int& izz0);
// The same for the ground state.
double energy(double a, double z);

// Estimated energies (GeV) of the first and second excited levels of (ja, jz) and the energy
// where its level continuum starts.
void eexlvl(int ja, int jz, double& eex1st, double& eex2nd, double& eexcon);
// The same for a nucleus left with nhole holes of kind iphol (1 proton, 2 neutron): with one
// hole it may sit in a particular configuration, whose further level energy is eexfor (0 when
// none), with the population weights wgsvs1, w1vs2n, wfrvso (0.5 unless changed).
void eexlvh(int ja, int jz, double& eex1st, double& eex2nd, double& eexfor, double& eexcon,
            double& wgsvs1, double& w1vs2n, double& wfrvso, int nhole, int iphol);

// With keep true, eexlvl and eexlvh keep the estimate of every nucleus asked for and give it
// again without recomputing it, until the next call; for the histories of a run, whose data do
// not change. Each call forgets what was kept.
void keep_level_estimates(bool keep);
// Keeps the level estimates for its lifetime.
struct LevelEstimatesKept {
  LevelEstimatesKept() { keep_level_estimates(true); }
  ~LevelEstimatesKept() { keep_level_estimates(false); }
  LevelEstimatesKept(const LevelEstimatesKept&) = delete;
  LevelEstimatesKept& operator=(const LevelEstimatesKept&) = delete;
};

// Pairing energy (MeV) of (jz protons, jn neutrons) under pairing option mode.
double pairng(int jz, int jn, int mode);

// Pairing shift at the fission saddle from the ground-state pairing gap delpai.
double pai4fs(int jz, int jn, double delpai);

// Shell correction (MeV) of (jz, jn) under shell option mode (0..14); lmssdr true when it comes
// from the measured mass.  In the measured-mass forms the option's own pairing is exchanged for
// pairus when pairus > -100, else pairus receives it.
double shlltr(int jz, int jn, double& pairus, int mode, bool& lmssdr);

// Dostrovsky's barrier penetrability factor k (bpdost) and inverse-cross-section parameter c
// (cedost) of an emitted proton (i = 1) or helium-4 (i = 2) leaving a nucleus of charge z.
double bpdost(int i, double z);
double cedost(int i, double z);

// Entry of the old evaporation model, which is no longer available: stops the run.
[[noreturn]] void erup(int iares, int izres, double amresd, double uu, double ekstar, double prstar,
                       double pxstar, double pystar, double pzstar, int istres, int ismres,
                       int ihyres, const int* khyres, const double* bhyres, int jfiss);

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
