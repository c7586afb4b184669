// Transport state of the particle that the transport loop is stepping itself, and the event
// bookkeeping between its steps. The loop's blocks (pop and routing, neutral and charged
// stepping, thresholds, discrete events, product loading) all work on this one state; it is
// re-initialised at each history start and partly at each pass of the main loop.
//
// The distance to the nearest boundary of the current position is cmmdnr.ddnear (set by the
// geometry step, reduced by the loop after each step); the age, scoring weight and neutral-kaon
// amplitudes live in trackr (atrack, wscrng, akshrt, aklong); the lattice cells in ltclcm.
#pragma once
#include <array>

namespace voran {

struct KaskadState {
  // Particle in hand.
  int ij = 0;        // particle code
  int ijdc = 0;      // code whose lifetime is used (differs from ij only for neutral kaons)
  double ttmnlf = 0; // mean life, s
  double ekin = 0;   // kinetic energy, GeV
  double pla = 0;    // momentum, GeV/c
  double elke = 0;   // ln(ekin) at the last cross-section evaluation
  double txx = 0, tyy = 0, tzz = 0; // direction
  double xx = 0, yy = 0, zz = 0;    // position
  double wee = 0;                   // weight
  int mreg = 0;                     // region
  int newreg = 0;                   // region beyond the end of the step
  int mmat = 0;                     // material for the current radiation kind
  int miat = 0;                     // material of the energy-loss data
  int llo = 0;                      // generation
  int nsurf = 0;                    // body the particle sits on (0: not on a boundary)
  int idisc = 0;                    // discard flag of the last geometry step
  double sfrhio = 1;                // density factor of the region for energy loss
  double sfrhot = 1;                // density factor of the region for nuclear cross sections
  bool lemagn = false;              // a magnetic or electric field acts in the region
  int izproj = 0;                   // projectile charge
  double amuprj = 1;                // mass number used for per-nucleon thresholds
  int lephad = 1;      // 1 hadrons, muons, neutrinos, group neutrons; 2 electrons, photons
  bool lspion = false; // ion splitting applies to this particle
  bool lrhalf = false; // step-reduction flag
  double rhalf = 1;    // step-reduction factor
  double ageka0 = 0;   // age at which the neutral-kaon amplitudes were last updated
  // Pending products and the event that made them.
  int npsecn = 0;          // products waiting in genstk (running index while loading)
  int npprmr = 0;          // leading products that stand for the interacting particle itself
  int nmxsec = 0;          // products to load
  int npaold = 0;          // particle number of the producing particle
  int nrdcys = 1000000000; // first product index counted as radioactive-decay radiation
  int ihsint = -1;         // geometry-history pointer of the last interaction
  double dunear = 0;       // distance to the nearest boundary at the last event
  double ageevt = 0;       // age of the last event
  // Forced events.
  bool lcfrph = false; // a forced event is pending at distance cfrcph
  double cfrcph = 0;
  bool lnwphn = false; // the forced event is photonuclear
  bool lntrno = false; // the forced event is a neutrino interaction
  bool lforin = false; // a forced interaction is pending
  bool lfordc = false; // a forced decay (or interaction at rest) is pending
  // Event bookkeeping: mean free paths and macroscopic cross sections (per g/cm2 of the
  // density-scaled material; the distance is amfprs / (sigmct x sfrhot)).
  double amfprs = 0; // mean free paths still to go
  double sigmct = 0; // total used for the sampling
  double sigmci = 0, sigmce = 0, sigmcd = 0, sigmcr = 0, sigmcp = 0, sigmcb = 0, sigmcm = 0;
  double sigtot = 0;              // (elastic + inelastic) x sfrhot of the chosen event
  double rcmevt = 0;              // distance to the sampled event
  double rcm = 0;                 // length of the next step
  double cijmfp = 0;              // mean free path of a neutral particle
  double dmnlf = 0;               // mean decay length
  std::array<double, 2> sgtkao{}; // total cross sections of K0 and anti-K0
  // Charged stepping.
  double tstep = 0, tustep = 0, ustep = 0, ustep0 = 0, tvstep = 0, tistep = 0;
  double dpdx0 = 0, dpdx1 = 0, adedx = 0, edep0 = 0, eusplc = 0;
  double tmxs = 0, tmxsef = 0, tmxssn = 0, sigmlr = 0;
  int nsnsct = 0;             // single scatterings still to do
  int ibndry = 0;             // steps since the last boundary
  bool lbndry = false;        // near a boundary
  double rcmres = 0;          // distance left to the sampled event (the step budget)
  double rcmeps = 0;          // tolerance on the budget
  double ekin0 = 0, pla0 = 0; // energy and momentum of the last cross-section evaluation
  bool lnxstp = false;        // importance biasing before the next step
  bool lmscat = false;        // multiple scattering applies to this step
  bool loksct = false;        // a scattering was applied
  double cossct = 1;          // cosine of the last scattering angle
  bool lmolsc = false;        // multiple scattering switch of the particle
  int jprsec = 1;             // 1 primary, 2 secondary settings
  bool lhlsnt = false;        // single scattering below the multiple-scattering cut
  double dnrold = 0;          // nearest-boundary distance at the step start
  double dool = 0, doolnl = 0, doolnr = 0, dooldp = 0; // energy lost in the step and its shares
  double dedxck = 0, dedxsc = 0, avddsc = 0;           // Cherenkov and scintillation shares
  // Thresholds and processes at rest.
  double taudcy = 0;   // remaining proper time to the decay at rest
  double ekchck = 0;   // energy below which the particle counts as stopped
  double rang = 0;     // residual range
  double ageran = 0;   // time of a ranging-out sub-step
  double aveene = 0;   // mean total energy over that sub-step
  bool lmumcp = false; // a negative-muon capture is pending
  int matmuc = 0;      // material of the capturing component
  // Discrete events.
  double biaine = 0, biaabs = 0, biaold = 0, biadec = 0;
  bool lbstnr = false;
  double sgitot = 0, sgetot = 0; // totals of the per-component sums of a compound
  int black_hole_messages = 0;   // run-wide count of the black-hole message
  // Charged stepping in matter (added with the charged-step stage).
  bool leldsc = false; // electromagnetic dissociation chosen: the inelastic event runs it
  bool lmcsmg = false; // multiple scattering of the step is done inside the field step
  double xbndry = 0, ybndry = 0, zbndry = 0; // point where the last charged step met a boundary
  double ubndry = 0, vbndry = 0, wbndry = 0; // boundary normal there
  // Discrete events (added with the discrete-event stage).
  bool lnoibs = false; // the pending interaction is a capture at rest: no inelastic biasing
  double sigbre = 0;   // bremsstrahlung cross section of the chosen compound component
  // Main loop and product loading (added with the main-loop stage).
  int ierr = 0; // result of the history: 0, or 4 when a push would overflow the stack
};
inline KaskadState kst;

} // namespace voran
