// Collision events of low-energy neutrons on nuclides with point-wise data: the dispatch and the
// general event, thermal free-gas scattering, the gamma cascade of the residual nucleus, the
// emission of neutrons and charged particles, the events on hydrogen-1 and lithium-6, and the
// group-wise photon and neutron generators that the lithium-6 event falls back on.
//
// Energies and masses in GeV, momenta in GeV/c, directions as direction cosines. The events
// append their products to genstk (light particles, igsec[k] the group of product k, 0 for
// point-wise products) and fheavy (recoils and heavy fragments) and leave a residual nucleus
// below its threshold in resnuc.
#pragma once

namespace voran {

// ---- Thermal elastic scattering ------------------------------------------------------------

// Elastic scattering of a neutron on a nucleus (mass resnuc.amntar) moving with the free-gas
// velocity distribution of temperature tempcr (K), isotropic in the centre-of-mass system.
// cmblnc holds on entry the totals of the neutron and the target at rest and gets the target's
// thermal momentum and energy (ekthrm); the neutron is updated in place and the recoil is left
// in resnuc. sgpwel (the elastic cross section) is taken as constant in energy.
void nthrsc(double& ekneu, double& planeu, double& u, double& v, double& w, int imed, int imat,
            double tempcr, double sgpwel, double& ekthrm);
// Weights of the free-gas target energy x (units of kT) below xxx: fadpa1 of sqrt(x)e^-x, fadpa2
// of (alpha/3) x^1.5 e^-x (both times 2/sqrt(pi)); returns their sum.
double fadpla(double xxx, double alpha, double& fadpa1, double& fadpa2);
// Weights above 1/alpha (xxx, the upper limit, is infinite): fadpb1 of sqrt(alpha) x e^-x,
// fadpb2 of e^-x / (3 sqrt(alpha)); returns their sum.
double fadplb(double xxx, double alpha, double& fadpb1, double& fadpb2);

// ---- Gamma cascade ---------------------------------------------------------------------------

// De-excitation of the compound nucleus after a capture on point-wise set kpwxs, from the top
// level of its capture level table; levtin true sets up the event from the neutron first.
void ngpwxs(double ekneu, double planeu, double u, double v, double w, double wgout, int* igsec,
            bool levtin, int kpwxs);
// De-excitation of the nucleus in resnuc from level jcurlv of the level table after pool word
// jstart (jcurlv < 1: one photon to the ground state); the nucleus ends in fheavy. jstflg and
// jstspp are not used.
void xxgmma(double wgout, int* igsec, int jcurlv, int jstart, int jstflg, int jstspp);

// ---- Emission of neutrons and charged particles ---------------------------------------------

// Inelastic scattering to level icurlv (2..41 discrete, 42 continuum); lrejec true when the level
// cannot be reached (nothing emitted).
void nipwxs(double& ekneu, double& planeu, double& u, double& v, double& w, double& wnout,
            double wgout, int* igsec, bool levtin, int icurlv, int kpwxs, bool& lrejec);
// Emission of particle idout from the system in resnuc: with irslct a channel whose set has a
// spectrum of the particle, its lab energy from that spectrum and the residual's excitation left
// to one photon; otherwise two-body, the residual left at the excitation exphot (the mean energy
// of the reaction's photons, as much of it as the energy allows; its one photon) or in its ground
// state.  ekproj, pproj and wnout are 0 on return.
void xypwxs(double& ekproj, double& pproj, double& u, double& v, double& w, int idin, int idout,
            double& wnout, double wgout, int* igsec, bool levtin, int kpwxs, int irslct = 0,
            double exphot = 0);
// Emission of idout (its lab energy from the distribution of channel irslct) and then of idout2:
// a second neutron from the same spectrum where the channel has one (the residual's excitation
// then goes to one photon), otherwise two-body, the residual left at the excitation the
// channel's photons carry (as xypwxs leaves it); the first replaces the projectile when levtin
// is false.
void yzpwxs(double& ekproj, double& pproj, double& u, double& v, double& w, int idin, int idout,
            int idout2, double& wnout, double wgout, int* igsec, bool levtin, int kpwxs,
            int irslct);
// The mean excitation that the emission of mass am, its energy drawn from the continuum row of
// channel ich of set kpwxs at incident energy ekproj, leaves the rest of ground-state mass amr0
// out of a system of invariant mass rs and total energy et; 0 when the set has no row for the
// channel.  The energies that do not fit are left out (the events draw again), but with
// ground_overrun those of a model's rows count as the ground state, where the events take them.
double mean_row_excitation(int kpwxs, int ich, double ekproj, double am, double amr0, double rs,
                           double et, bool ground_overrun = false);
// The mean excitation that the emission of nneut neutrons (mass am) of channel ich of set kpwxs
// at incident energy ekproj leaves the residual of ground-state mass amr0, out of a system of
// invariant mass rs and total energy et: the neutrons drawn as the events draw them, from the
// channel's continuum row at probabilities of a constant sum, each from the rest the ones
// before leave (the sets that do not fit left out); 0 when the set has no row for the channel.
double mean_set_excitation(int kpwxs, int ich, int nneut, double ekproj, double am, double amr0,
                           double rs, double et);
// The same for the pair of channel ich (a neutron, mass am1, then a charged particle, mass am2),
// drawn from the channel's row and its charged particle's row at complementary probabilities;
// 0 when the set lacks either row.
double mean_pair_excitation(int kpwxs, int ich, double ekproj, double am1, double am2, double amr0,
                            double rs, double et);
// The energy of level n (1 the ground state) of set kpwxs's inelastic level table, and whether
// the set marks it as breaking up; 0 and false without the table or the level.
double inelastic_level_energy(int kpwxs, int n, bool& unbound);
// The break-up flag of level n (2.. of the table) of set kpwxs's inelastic level table: LR, the
// reaction MT = LR whose particles the level emits (2: marked without products), 0 for a level
// that does not break up or without the table.
int inelastic_breakup_flag(int kpwxs, int n);
// The number of particles (besides the neutron out) that a level of break-up flag lr emits; 0
// for a flag without products.
int breakup_particles(int lr);
// Nuclear and atomic masses (GeV) of (ia, iz), as the point-wise events take them.
void pointwise_masses(int ia, int iz, double& amn, double& ama);
// A lab secondary energy for incident energy ekproj from the tabulated distribution of nyzenr
// energies of nyzden words after pool word kyzpwx with descriptor knyzdt; ekproj/10 without one.
double espwxs(double ekproj, int nyzenr, int nyzden, int knyzdt, int kyzpwx, int irslct);
// Emission of particle 1 (mass amprt1) with lab total energy elab1 from the system of cmblnc,
// the rest at least amprt2 heavy: the lab and centre-of-mass momenta of particle 1, the rest in
// resnuc with its mass in amprt2; ierr 1 when no emission angle allows it.  The centre-of-mass
// cosine is uniform over the angles the energy allows, or, with nlaw >= 1, drawn there from the
// density law[0] + sum law[l] P_l (l = 1..nlaw).
void el2cms(double& elab1, double amprt1, double& pxlab1, double& pylab1, double& pzlab1,
            double& pcms, double& pcmsx, double& pcmsy, double& pcmsz, double& amprt2, int& ierr,
            int nlaw = 0, double* law = nullptr);

// ---- Events of the special nuclides and the general event ----------------------------------

// One collision on hydrogen-1 of point-wise set kpwxs (arguments as those of evpwxs).
void ev1hpw(int& ig, double& ekneu, double& planeu, double& u, double& v, double& w, double& wate,
            int imed, int imat, double tempcr, int nreg, int* igsec, double& wratio, double& weiref,
            double& wninou, double& wcinou, double& wfiss, double& wrsnc, double& tkniel,
            double& tkrnie, double& tkedpa, bool& lfsslw, bool& lrsncs, bool& lexplc, bool& lcnene,
            int kpwxs);
// Elastic two-body kinematics: the projectile scattered by the angle whose 1 - cos is omcost
// (centre of mass), the target's recoil; llabfr true: the target is at rest in the laboratory.
void elsckn(double& ekproj, double& pproj, double& u, double& v, double& w, double amproj,
            double& ektarg, double& ptarg, double& utarg, double& vtarg, double& wtarg,
            double amtarg, double omcost, bool llabfr);
// One collision on lithium-6, kpwxs its built-in set: capture, (n,t) and (n,p) from the built-in
// tables, the other reactions from the file set tied to it (li6_file_set), else from the
// medium's group data.
void e6lipw(int& ig, double& ekneu, double& planeu, double& u, double& v, double& w, double& wate,
            int imed, int imat, double tempcr, int nreg, int* igsec, double& wratio, double& weiref,
            double& wninou, double& wcinou, double& wfiss, double& wrsnc, double& tkniel,
            double& tkrnie, double& tkedpa, bool& lfsslw, bool& lrsncs, bool& lexplc, bool& lcnene,
            int kpwxs);
// Reads the point-wise file of lithium-6 at itemp K for medium kmed and ties its set to the
// built-in set kpwx, to give the reactions the built-in tables leave out; without the file the
// groups give them.  START says which.
void li6_file_set(int kpwx, int itemp, int kmed);
// A lithium-6 or lithium-7 residual (the target of set kpwxs) that inelastic scattering left
// above its d + alpha (6Li) or t + alpha (7Li) threshold in a level the set marks as breaking up
// (unbound: the evaluation gives the level's products as the two, not the nucleus) breaks up into
// the two, isotropically in its rest frame (a model: the evaluations give these levels as neutron
// emission only): the light particle into genstk, the alpha into fheavy, both of weight wgout,
// the residual emptied. A
// carbon-12 residual above its 8Be + alpha threshold (the nuclear masses' 7.37 MeV) breaks up
// into an alpha and 8Be, the 8Be into two alphas, each isotropically in its rest frame (a model:
// the evaluation gives these levels as (n,n')3alpha without the alphas' spectra): the three
// alphas into fheavy. False, nothing changed, for any other set or a residual below the
// threshold (its photons follow).
bool residual_breakup(int kpwxs, double wgout, int* igsec, bool unbound);
// A 8Be residue in resnuc (beryllium-9's (n,2n), boron-10's (n,t)), unbound in every state,
// breaks up into two alphas isotropically in its rest frame with all its energy, its excitation
// too (the evaluations give these final states as the two alphas, without photons): the alphas
// into fheavy with weight wgout, the residual emptied. False, nothing changed, for any other
// residue.
bool unbound_residue_breakup(double wgout);
// The mass number ib and atomic number ic of the residual that point-wise channel ich leaves on
// a target of mass number ia and atomic number iz: the target and the incident neutron less the
// channel's listed particles.
void channel_residue(int ich, int ia, int iz, int& ib, int& ic);
// True for the nuclides (ZA: lithium-6, lithium-7, carbon-12) whose excited residuals
// residual_breakup breaks up.
bool breakup_nuclide(int za);
// Emission of a point-wise channel irslct of more than two particles ((n,2n alpha), (n,3n alpha),
// (n,2np), (n,3n)) from the system prepared in cmblnc and resnuc (the residual what the listed
// particles leave): its neutrons one after the other, each drawn from the evaluation's spectrum of
// the reaction's neutrons (the channel's continuum row of set kpwxs) in the frame the row gives
// (the whole system's rest frame for a centre-of-mass law) out of the system still to emit,
// which must stay at least as heavy as what is to come (the set of neutrons at cumulative
// probabilities of a constant sum, drawn again whole where it does not fit, which takes up to 2 %
// off their mean energy); then that system breaks up into
// its charged particle and the residual, isotropically in its rest frame (a model: the
// evaluations give the charged particles no spectrum of their own, or an N-body phase space),
// or, without a charged particle, is the residual, whose excitation goes to one photon.
// The first neutron replaces the projectile (ekproj, pproj, u, v, w); the others and the charged
// products go to genstk with weight wnout (a heavy residual to fheavy in its ground state);
// nneut returns the number of neutrons. Below the reaction's threshold nothing is made and
// lrejec is set.
void mlpwxs(double& ekproj, double& pproj, double& u, double& v, double& w, double wnout,
            int* igsec, int kpwxs, int irslct, int& nneut, bool& lrejec);
// The final state of a channel of two charged particles and no neutron ((n,2alpha), (n,2p),
// (n,p alpha), (n,pd), (n,pt)) from the whole system in resnuc: the first particle two-body,
// leaving the rest a uniform share of the energy above its lightest mass, which breaks up
// two-body into the second particle and the residual, each isotropically in its rest frame (a
// model: the evaluations' spectra of these particles are not taken). A residual nucleus is left
// at the excitation exphot, the mean energy of the reaction's photons (as much of it as the
// energy allows; its one photon), else in its ground state. Both particles (and a light
// residual) go to genstk with weight wnout, a heavier residual stays in resnuc. Below the
// reaction's threshold nothing is made and lrejec is set.
void ccpwxs(int irslct, double wnout, int* igsec, bool& lrejec, double exphot = 0);
// One collision on any other point-wise nuclide: the channel from the point-wise cross sections
// and its final state.
void evpwxs(int& ig, double& ekneu, double& planeu, double& u, double& v, double& w, double& wate,
            int imed, int imat, double tempcr, int nreg, int* igsec, double& wratio, double& weiref,
            double& wninou, double& wcinou, double& wfiss, double& wrsnc, double& tkniel,
            double& tkrnie, double& tkedpa, bool& lfsslw, bool& lrsncs, bool& lexplc, bool& lcnene);

// ---- Light nuclei of the reactions ----------------------------------------------------------

// Counts the light nuclei (1H, 2H, 3H, 3He, 4He) that the point-wise reaction just built has made
// in the emission counters of resnuc (ievpro .. iev4he), where the residual-nuclei estimators
// take them, at the reaction: the charged particles in genstk and the fragments in fheavy. A
// light residue left as a generic fragment becomes the fragment of its kind; an unbound residue
// counts as what it breaks into (8Be two alphas, 5He an alpha, 5Li a proton and an alpha) and is
// transported whole. A heavy residue (A above 4) other than the target is recorded in ibrfrg,
// icrfrg of resnuc, counted with the light nuclei; the target's own recoil is not.
void pwlcnt();
// True when a product of code kpart of a low-energy neutron collision (point-wise or group-wise)
// is one that the collision has counted, or a recoil, which is no product: every product but a
// neutron or a photon. The stack marks it, so that it is not counted again where it stops.
bool pwlcnd(int kpart);

// ---- Group-wise generators -------------------------------------------------------------------

// mggam photons of weight wgout from the gamma-production row of group ig of medium imed
// (mggam < 1 adds none; amggam and imat are not used).
void grggen(int ig, double wgout, int imed, int imat, int* igsec, int mggam, double amggam);
// noutgo neutrons from the downscattering row of group ig of medium imed: the first replaces the
// incoming neutron, the others go to genstk; wninou grows by the weight of each.
void grngen(int& ig, double& u, double& v, double& w, double& ekneu, double& planeu, double wate,
            double& wninou, int imed, int imat, int* igsec, int noutgo, bool& lcnene);

} // namespace voran
