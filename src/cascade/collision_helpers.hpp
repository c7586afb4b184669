// What every collision handler of the cascade shares: the handler argument list, the undo copy
// of the last list entry, the memory of the entry point, the hole record of a single struck
// nucleon, the close of an accepted collision (configuration corrections or level refresh),
// the count of nucleons still available and the energy-dependent exchange potential.
//
// Handler contract.  A handler (ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut,
// npro0, nneu0, ltrnxt) takes the current particle (nucge2/nucge3) and the struck nucleon(s) of
// slot iptcur (nucgeo, slot 1 for one nucleon), sets ltrnxt false and erecmn 0, clears its
// interaction-kind flag (stopping the run when it was not raised), appends its products after
// npnuc with krfnuc = krflin + 1 and records its holes (nucgii), raising icycl by one and
// nhole by the nucleons removed.  A rejected collision sets ltrnxt true, drops what it added
// (npnuc back to its value at entry) and leaves holes and counters untouched.
#pragma once

namespace voran {

// The handler argument list.
#define VORAN_HANDLER_ARGS                                                                         \
  int &ikpmx, int &krflin, double wee, double &erecmn, bool &lbimpc, int &icycl, int &nhole,       \
      int &nprot, int &nneut, int &npro0, int &nneu0, bool &ltrnxt

// Copy of particle-list entry npncld (the last entry before the collision), put back when a
// handler that may rewrite it rejects the collision.
struct EntryCopy {
  int k = 0; // the entry (0: none)
  int kpnucl = 0, isfnuc = 0;
  double ennuc = 0, pnucl = 0, pxnucl = 0, pynucl = 0, pznucl = 0, ekfnuc = 0;
  double xstnuc = 0, ystnuc = 0, zstnuc = 0, rstnuc = 0, bstnuc = 0, rhnucl1 = 0, rhnucl2 = 0;
  void keep(int entry);
  void restore() const;
};

// Index of a new particle-list entry (npnuc raised by one); stops the run when the list is
// full (the cascade loop keeps room for the few products of a fixed-multiplicity handler, see
// cascade_list_full).
int append_cascade_entry(const char* routine);

// Entries a handler with a fixed number of products may append in one collision (two-body
// scattering, absorption on a pair or a triplet, a decay): the cascade loop resamples the event
// before such a collision when fewer entries are free.
inline constexpr int kFixedProductRoom = 8;

// True when the cascade particle list cannot take nnew more entries: a very high-energy event
// (a multi-TeV deep-inelastic neutrino or hadron collision in a heavy nucleus) has made more
// cascade particles than the list holds.  The event is then resampled: a note goes to the error
// unit and cmblnc lresmp is raised; the handler rejects its collision and the cascade loop ends
// the event.
bool cascade_list_full(const char* routine, int nnew);

// Entry-point memory of the projectile's first collision (lbimpc): the mean of the density and
// Fermi energy at the projectile and at the struck nucleon of slot 1.
void remember_entry_point(bool lbimpc);

// Local proton (k 1) or neutron (k 2) density of radial shell is of the current nucleus.
double shell_density(int k, int is);

// Hole record of one struck nucleon (slot 1 of the current nucleus) of an accepted collision
// of type code isctyp: one more collision and hole, icycl and nhole raised by one.
void record_single_hole(int ikpmx, bool lbimpc, int& icycl, int& nhole, int isctyp);

// Close of an accepted collision: npro0, nneu0 raised to nprot, nneut; then either the level
// refresh (lbimpc false) or, with configuration corrections on in a real nucleus, crcnfg with
// the given corrections, after which a withdrawn or held collision sets ltrnxt true and isfcol
// back to isfsav.
void finish_collision(int& icycl, int& nhole, int nprot, int nneut, int& npro0, int& nneu0,
                      bool& lbimpc, bool& ltrnxt, int isfsav, double crrftc, double delftc,
                      double decftc, double harftc, const double* taucms);

// Protons and neutrons still available in the current nucleus, without the nncusd nucleons of
// codes kncusd[0..nncusd-1] (1 proton, 8 neutron) this collision uses; result their sum.
// emnabc (in/out) is an energy margin redrawn when fewer than three nucleons remain; efmsmn,
// efhymn, efahmn are the least free energies of mesons, hyperons and antihyperons (-1e30:
// none).  A code other than 1 or 8 stops the run.
int nnucac(int& nproac, int& nneuac, const int* kncusd, int nncusd, double& emnabc, double& efmsmn,
           double& efhymn, double& efahmn);

// Energy-dependent exchange potential (GeV) at the absolute energy efabnn of a nucleon (ltargt:
// the target nucleon), between the absolute energies efabpi of the projectile and efabti of the
// target; vexfrm is its value at the target energy, vexmns the term subtracted around the
// crossing; nitedv selects the form (0 a Gaussian bump, 1 linear, else a step at the target).
double vexfnn(bool ltargt, int nitedv, double efabnn, double efabpi, double efabti, double vexfrm,
              double vexmns);

// Net strange and charm quark count of hadron-table entry code: its quark flavours over three,
// truncated (a light quark counts 0); an entry without quark content (a light nucleus) 0.
int quark_flavour_count(int code);

// Particle type of hadron-table entry code.
int hadron_type(int code);

// Formation data of the two resonances of a resonance pair made on struck nucleon knucim by
// projectile kprin (nucge2, hadflg): the free path delre (a length, -1: none) or the decay time
// taure (-1: none) of each, from the four-momentum transfer to the projectile or from the
// resonance widths; draws one random number per resonance unless irsrei is odd.
void resonance_pair_formation(int kprin, int knucim, double& delre1, double& taure1, double& delre2,
                              double& taure2);

// Lab four-momentum of the first product (list entry kp) of a two-body final state from its
// centre-of-mass momentum q and energy e1, for a pair moving with gamma gam and eta = gamma
// beta; the energy of the second product (entry kp + 1) from its centre-of-mass energy e2.
void boost_pair_first(int kp, const double* eta, double gam, double e1, double e2, const double* q);

// Momentum of list entry kp across the axis a of length al (0 for al 0).
double momentum_across(int kp, const double* a, double al);

// Unit vector across the unit axis w made from t (with_axis: w is set; else t is only
// normalised); an isotropic direction (one draw of raco) when t is zero or along w.
void unit_across(double* t, const double* w, bool with_axis);

// Factor by which every product's kinetic energy gives up the potential energy potinc: over
// the kinetic energy ekesum of the products that take a share, or, when none does (lvpall set
// true; the run stops with routine's message unless all products are leptons or charmed,
// only_light), over the kinetic energy eksall of all products.
double potential_share(double potinc, double ekesum, double eksall, bool only_light,
                       const char* routine, const char* message, bool& lvpall);

} // namespace voran
