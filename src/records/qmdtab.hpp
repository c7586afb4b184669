// The QMD generator's particle table and event state. Rows 1..ntotma hold particles (clusters
// from row 1 upward, spectators from ntotma downward; ityp = -9999 marks an empty row);
// quantities that follow a particle through moves and decays are indexed by its serial number
// issn(row). Reals are single precision: fm, fm/c and GeV; four-vectors have index 0 for time
// or energy and z is the beam axis.
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int ntotma = 90000; // rows and serial numbers of the table
inline constexpr int nbarym = 480;   // initial nucleons of one event

struct Bl1 {
  static constexpr rt::Dim row{1, ntotma};
  int nt = 0;                    // initial nucleons
  int npion = 0;                 // net number of particles created during the event
  int kdt = 0;                   // current time step
  int kclst = 0;                 // cluster being evolved
  int iofset = 0;                // rows before the current cluster
  int nprtcl = 0;                // highest serial number issued
  int irun = 0;                  // current event attempt
  int ierror = 0;                // 1 after a failure of the current attempt
  int nspect = 0;                // particles in the spectator region
  int itripl = 0;                // current evolution stage
  int lmax = 0;                  // highest row of the cluster region
  int ntclst = 0;                // particles of the current cluster
  int idcdif = 0;                // hadron projectile still present after exactly one collision
  int inondf = 0;                // accepted hadron-projectile events with idcdif = 1
  int idifr = 0;                 // accepted events
  int inn2df = 0;                // hadron projectile event without collision
  int ibrhig = 0;                // 1 for a hadron projectile
  int ievbb = 0;                 // carried in the restart data only
  int inocol = 0;                // events without particle production
  int nsppr = 0;                 // projectile-side spectators
  int nspta = 0;                 // target-side spectators
  int nspnuc = 0;                // spectators after the first stage's separation
  int iyy = 0;                   // random-generator state word at the start of the event
  int iqcnvt = 0;                // 1 while a collision is computed charge-conjugated
  int ifndnx = 0;                // state word of the next-event search
  int nrclst = 0;                // clusters
  rt::FArray<int, row> iclusz{}; // rows reserved per cluster
  rt::FArray<int, row> nrbar{};  // baryons per cluster
  rt::FArray<int, rt::Dim{1, 5}, row> itdth{}; // bookkeeping words by serial number
  rt::FArray<int, row> nrmes{};                // mesons per cluster
  rt::FArray<int, row> ityp{};                 // type by row
  rt::FArray<int, row> npidec{};               // sub-code by row
  rt::FArray<int, row> ichbig{};               // propagation state by row
  rt::FArray<bool, row> nonrel{};              // non-relativistic cluster
  rt::FArray<bool, row> prop{};                // row has a collision-list entry
  rt::FArray<int, row> nclcnt{};               // collisions by serial number
  rt::FArray<int, row> ireli{};                // pre-equilibrium collision mark by serial number
  rt::FArray<int, row> lastcl{};               // interaction number of the last collision by row
  rt::FArray<int, row> issn{};                 // serial number by row
  rt::FArray<int, rt::Dim{1, 1}, row> idud{};  // collision-list entries by serial number
  // Rows that may hold words since the per-row arrays were last cleared (rstall): 1..rowlow
  // (cluster region and serial numbers) and rowhigh..ntotma (spectator region and the
  // scratch rows below it). The table starts clear; rowhigh = 0, as in a zeroed record,
  // leaves every row in.
  int rowlow = 0, rowhigh = ntotma + 1;
};
inline Bl1 bl1;

// Rows 1..l of the cluster region (or serial numbers 1..l) may be written.
inline void qmd_rows_used(int l) {
  if (l > bl1.rowlow) bl1.rowlow = l;
}

// Rows l..ntotma of the spectator region may be written.
inline void qmd_top_rows_used(int l) {
  if (l < bl1.rowhigh) bl1.rowhigh = l;
}

struct Bl2 {
  rt::FArray<float, rt::Dim{0, 3}> ptotal{}; // sum of p over the table
  rt::FArray<float, rt::Dim{0, 3}> psyst{};  // total four-momentum of the system
  float tbegin = 0;                          // observer time of the stage start
  float emproj = 0;                          // projectile nucleon or hadron mass
  float tcoll = 0, zcoll = 0;
  rt::FArray<float, rt::Dim{0, 3}> pcorr{}; // pending energy-momentum correction
};
inline Bl2 bl2;

struct Bl3 {
  int ityppr = 0; // string-package code of a hadron projectile
  int ispcod = 0;
  int iqtot = 0;                                    // total charge of the initial state
  int ntbar = 0;                                    // baryon number of the initial state
  int ievntn = 0;                                   // running interaction number of the event
  int iz1old = 0, n1old = 0, iz2old = 0, n2old = 0; // reaction of the current event
};
inline Bl3 bl3;

struct Bl4 {
  static constexpr rt::Dim row{1, ntotma};
  static constexpr rt::Dim mu{0, 3};
  rt::FArray<float, row> tdtg{};     // formation time by serial number
  rt::FArray<float, mu, row> x{};    // space-time point by row
  rt::FArray<float, mu, row> qdot{}; // rate of change of x per observer time by row
  rt::FArray<float, mu, row> p{};    // four-momentum by row
  rt::FArray<float, row> em{};       // mass by row
  rt::FArray<float, row> decay{};    // decay time by row (1e35: none)
  rt::FArray<float, row> denspp{};   // local density by serial number (units of rho0)
  rt::FArray<float, row> tlast{};    // time of the last interaction by row
  rt::FArray<float, mu, row> frfp{}; // four-momentum held apart, by serial number
  rt::FArray<float, row> datsto{};   // stored time by serial number
  rt::FArray<float, row> ylast{};    // rapidity at the last collision by serial number
  rt::FArray<float, row> zlast{};    // longitudinal position of the last collision
  rt::FArray<float, row> h{};        // mass-shell residual of the initial relaxation
  rt::FArray<float, row> chi{};      // sum of the pair time constraints
};
inline Bl4 bl4;

struct Timbl {
  float dtprop = 0; // current propagation interval
  float time = 0;   // start of the current time step
  float tlstev = 0; // time of the last processed collision or decay
  float tnexev = 0; // time of the event being processed
  float timmax = 0; // end of the current time step
};
inline Timbl timbl;

// Geometry and kinematics of the two nuclei, set per event.
struct Nucloc {
  float zmxpr = 0, zmnpr = 0, zmxta = 0, zmnta = 0; // z extents relative to the contact point
  float bplus = 0;                                  // half the impact parameter used
  float rprsq = 0, rtasq = 0;                       // squared transverse radii (fm^2)
  float betapr = 0, betata = 0;                     // velocities in the calculation frame
  float yproj = 0, ytarg = 0;                       // their rapidities
  float betapl = 0, betatl = 0;                     // spectator velocity bounds
  float gamnn = 0, betann = 0;                      // nucleon-nucleon frame
  float rr1 = 0, rr2 = 0;                           // radii of projectile and target (fm)
};
inline Nucloc nucloc;

struct Countb {
  float xblcut = 0;
  float xininw = 0; // Pauli re-draws at initialisation over the run
  float xfirst = 0;
  float xbldel = 0;         // decays suppressed by Pauli blocking over the run
  float xblock = 0;         // collisions suppressed by Pauli blocking over the run
  rt::Vec<float, 3> xcnt{}; // collisions by region
  int npaubl = 0;           // Pauli-blocked collisions of the event
  int ncollt = 0;           // collisions of the event
  int ncoll = 0;            // collisions of the current step
  int iabspi = 0;
  int idcntd = 0, idcntn = 0, idcntr = 0;
};
inline Countb countb;

// CPU seconds summed over the run.
struct Cputim {
  float tmsctr = 0, tmprop = 0, tmupdt = 0, tmpali = 0, tmcoll = 0, tmhit = 0, tmcrs1 = 0,
        tmabsr = 0;
};
inline Cputim cputim;

struct Psrcbk {
  rt::FArray<float, rt::Dim{1, 2}, rt::Dim{1, 4}> psrc{};
};
inline Psrcbk psrcbk;

// Nuclear references carried from the event start through the initial state to the end of the
// event: the nucleon-nucleon frame, the nuclear masses per nucleon, and per initial nucleon row
// its hole energy and density factor.
struct Nnccss {
  float gamtra = 0, bettra = 0;
  float fmprpn = 0, fmtgpn = 0;
  rt::Vec<float, 500> holen{};
  rt::Vec<float, 500> densho{};
};
inline Nnccss nnccss;

// Nucleon-nucleon centre of mass in the laboratory (double precision).
struct Nncms {
  double gamcm = 0, bgcm = 0, umo = 0, pcm = 0, eproj = 0, pprojx = 0;
};
inline Nncms nncms;

} // namespace voran
