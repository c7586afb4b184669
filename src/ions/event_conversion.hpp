// The conversion of a nucleus-nucleus generator event (the shared record dtevt1/dtevt2) into
// transport records, shared by the event calls of the dual-parton-model, QMD and
// master-equation generators: the projectile frame and the balances, the residual slots with
// the light residues that become particles, and the closure that makes the products carry the
// initial four-momentum exactly and hands the residual nuclei to de-excitation and to fheavy.
//
// An event call fills the working state evtcnv in this order:
//   event_frame()            projectile frame, identity, totals and the balances at entry
//   event_attempt_start()    sums and slots cleared (again for every attempt)
//   event_convert(rules)     the walk over the record (or a walk of the caller's own: per final
//     particle appended to genstk, then event_product_sums(np); per residual nucleus the slot
//     filled with event_slot_masses() and event_to_lab(), then event_light_residual(n))
//   event_checks(rules)      the balance and conservation warnings
//   event_closure(rules)     closure, de-excitation, fheavy, rstppr and spochi
// A give-up sets cmblnc.lresmp; the caller then returns at once.
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int mxrsnc = 20; // residual slots (two for the dual-parton and QMD generators)

// Working values of one generator event call.
struct Evtcnv {
  // Projectile frame: lsmpan when the projectile moves along z; otherwise the rotation angles.
  bool lsmpan = false;
  double sinth0 = 0, costh0 = 1, cosph0 = 1, sinph0 = 0;
  double txi = 0, tyi = 0, tzi = 1;
  double we = 1;             // weight of every product
  int ij = 0;                // projectile entry of the hadron table
  double amprct = 0;         // its mass
  int iap = 0, izp = 0;      // projectile A and Z as given to the generator
  int iat = 0, izt = 0;      // target A and Z
  double ppernu = 0;         // momentum per nucleon (per mass unit for the master equation)
  double epsys = 0;          // energy per nucleon given to the generator
  int ibtot = 0, ichtot = 0; // baryon number and charge of the initial state
  // Balance in the generator frame (target at rest, projectile along +z) and in the laboratory.
  double eckdpm = 0, pxkdpm = 0, pykdpm = 0, pzkdpm = 0;
  double echeck = 0, pxchck = 0, pychck = 0, pzchck = 0;
  // Sums over the products of the attempt (laboratory): baryon number, charge, masses with the
  // excitation of the residues, excitations, energy and momentum.
  int ibnow = 0, icnow = 0;
  double amnow = 0, tvnow = 0, etnow = 0, pxnow = 0, pynow = 0, pznow = 0;
  // Residual slots 1..nresnc.
  static constexpr rt::Dim slot{1, mxrsnc};
  int nresnc = 0;
  rt::FArray<int, slot> ibrsnc{}, icrsnc{};              // A and Z
  rt::FArray<double, slot> anrsnc{}, amrsnc{};           // nuclear ground-state and atomic mass
  rt::FArray<double, slot> ersnc{}, ekrsnc{};            // total and kinetic energy
  rt::FArray<double, slot> tvrsnc{};                     // excitation energy
  rt::FArray<double, slot> pxrsnc{}, pyrsnc{}, pzrsnc{}; // laboratory momentum
  rt::FArray<double, slot> alrsnc{}, axrsnc{}, ayrsnc{}, azrsnc{}; // angular momentum
};
inline Evtcnv evtcnv;

// What the closure of one generator does differently.
struct ClosureRules {
  const char* routine;           // routine named by the run stops: "EVENTD", "EVEQMD", "EVEBME"
  const char* generator;         // generator named by the notices: "KANLIX", "DEVO", "EVEBME"
  const char* remnant_name;      // fheavy type name of the remnants (8 characters)
  bool cms_mass_shell;           // put every c.m. entry on its mass shell before and after umfadj
  bool lab_if_at_rest;           // products without total momentum: their frame is the laboratory
  bool reduce_umomin;            // the excitation scaling also moves the sum of c.m. masses
  bool mass_sum_test;            // give up when the c.m. masses reach umoini
  bool single_object;            // one product only: the compound nucleus takes umoini
  bool tiny_kinetic_notice;      // " Eventd: Tki(kp)" for a near-zero kinetic energy
  bool flag_levbme;              // parevt.levbme set during each de-excitation
  double lab_balance_tol;        // relative tolerance of the final balance (0: not checked)
  const char* lab_balance_title; // first line of the final-balance warning
};

// What the walk over the event record of one generator does differently.
struct ConversionRules {
  const char* routine;            // routine named by the run stops
  const char* generator;          // generator named by the notices
  const char* unknown_title;      // first line of the unknown-particle notice
  const char* unknown_fields;     // its second line, before the values
  bool unknown_pdg;               // the PDG code among those values
  const char* negative_text;      // notice of a negative kinetic energy
  const char* order_text;         // notice of a final particle after a nucleus (null: allowed)
  const char* order_reason;       // and the reason of the stop that follows it
  bool relabel_1000;              // status 1000 becomes 1001 (generator version 3)
  bool generator_index;           // identities from the generator's hadron index when given
  bool momentum_test;             // events with a particle far above ppernu are rejected
  int max_residues;               // residual slots (at most mxrsnc)
  const char* residues_reason;    // stop reason when one more nucleus comes
  bool energy_sanity;             // stop on a nucleus far above ppernu per nucleon
  bool target_at_rest;            // the untouched target at rest keeps its ground state; no
                                  // repair of slow nuclei or nuclei below their mass shell
  double frame_tol;               // relative tolerance of the generator-frame balance
  const char* frame_title;        // first line of its warning
  const char* frame_fields;       // second line
  const char* conservation_title; // first line of the baryon-number and charge warning
};

// Rules of the three generators.
extern const ConversionRules eventd_conversion;
extern const ConversionRules evebme_conversion;
extern const ClosureRules eventd_rules;
extern const ClosureRules eveqmd_rules;
extern const ClosureRules evebme_rules;

// Projectile frame and initial state of an event call: the rotation from the direction
// cosines, ij = iptokp(ijij) and its mass, the target from resnuc, the totals and both balances.
void event_frame(int ijij, double txi, double tyi, double tzi, double we);
// Start of an attempt: sums and slots cleared, the residual of resnuc cleared.
void event_attempt_start();
// Generator-frame direction (or momentum) (x, y, z) into the laboratory (and back).
void event_to_lab(double x, double y, double z, double& lx, double& ly, double& lz);
void event_from_lab(double lx, double ly, double lz, double& x, double& y, double& z);
// Adds product np of genstk (set and directed) to the sums.
void event_product_sums(int np);
// Masses of slot n for a nucleus (A, Z): nuclear ground-state and atomic mass.
void event_slot_masses(int n, int ia, int iz);
// A light residue (p, n, d, t, 3He, 4He) of slot n becomes a particle unless it is excited
// enough to stay a nucleus (one random number in every case); the slot is added to the sums and
// freed when it became a particle. False: genstk is full and the event was given up.
bool event_light_residual(int n, const char* generator);
enum class EventWalk { done, reject, give_up };
// Walks the entries 1..nhkk of the event record after event_attempt_start(): final particles
// (status 1) into genstk from np + 1, nuclei (status 1001) into the residual slots with the
// light-residue rule, the generator-frame balance (eckdpm..) debited. reject: a particle's
// momentum is implausible and the generator must be called again; give_up: cmblnc.lresmp set.
EventWalk event_convert(const ConversionRules& rules);
// Warnings of a converted event: the generator-frame balance beyond frame_tol (its first line
// ends with ppernu and epsys, where the master equation keeps its energy per mass unit), and
// baryon number or charge not conserved.
void event_checks(const ConversionRules& rules);
// Energy-momentum closure of the products and slots on the initial state of cmblnc, the final
// balance, the hand-over of every residual slot to de-excitation and fheavy, then rstppr(0) and
// spochi(). False after a give-up (cmblnc.lresmp set).
bool event_closure(const ClosureRules& rules);
// Clears the generators' event record: entries 1..min(nhkk + 10, 250000) and the pointers.
void clear_event_record();

} // namespace voran
