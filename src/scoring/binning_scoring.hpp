// The scoring of events into the binnings (mesh estimators): the working state of the one
// scoring body behind the mesh entries (usrsco, usrstb, usrsmb, usract, usrchr, usrscs) and
// the paths that find the cell or cells of a contribution in each kind of binning.
//
// The body tries every binning for each event: it selects and weights the contribution
// (binning_scoring.cpp), then a path of the binning's kind adds it to the cells: at a point or
// spread along the track of the step on Cartesian meshes (binning_cartesian.cpp), on
// cylindrical meshes (binning_cylinder.cpp), or on region lists and region-lattice-user
// binnings (binning_regions.cpp).
#pragma once
#include <array>

#include "records/blnkcm.hpp"
#include "records/dimpar.hpp"
#include "records/uscsav.hpp"
#include "records/usrbn.hpp"
#include "scoring/binning.hpp"

namespace voran {

// Working state of the mesh scoring body: the event of the current call and the copies that
// each binning changes for itself (transformed position, weighted amount, track points).
struct Usbscr {
  // The call, as the scoring hook handed it over.
  int ij = 0;         // particle code, or 208/211 for deposits, 231..233 for momentum
  int icall = 0;      // caller code
  int llo = 0;        // generation
  double rul0 = 0;    // amount of the call
  int itrack = 0;     // particle of the quenching calls (jtrack of trackr)
  bool lstar = false; // a star call (usrscs)
  // The binning being scored.
  int nb = 0;                    // binning number
  double xa = 0, ya = 0, za = 0; // position, transformed and folded for the binning
  int mreg = 0;                  // region
  int ktruck = 0;                // energy group of a low-energy neutron, 0 or less otherwise
  double econtr = 0;             // kinetic (or deposited) energy of the call
  double rull = 0;               // amount of the call
  double rulll = 0;              // amount to add: calibrated and weighted
  double akbirk = 1;             // quenching factor
  bool lbirks = false;           // the binning quenches its deposits
  bool ldlyuw = false;           // user weight still to be applied once a cell is reached
  bool ldequw = false;           // fluence-to-dose coefficient still to be applied
  bool lqltuw = false;           // quality factor still to be applied
  // The track of the step, copied for each binning that spreads the step along it.
  std::array<double, dimpar::mxtrck + 1> xtruck{}, ytruck{}, ztruck{};
  int ntruck = 0;
};
inline Usbscr usbscr;

// Version of the binnings: moved on whenever they change (a binning card, the storage set-up,
// usb_deposit_lists_changed). A path that keeps values of a binning's mesh rebuilds them when
// the version it kept them for is no longer this one.
inline unsigned usb_binnings_version = 1;

// The loop over the binnings of the energy-deposit, track, momentum, activity and charge
// entries (the entry has selected its mode in uscsav), and the loop of the star entry.
void usb_score_binnings(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall,
                        int llo, double ekcont);
// The loop of the energy-deposit mode (usrsco), which usb_score_binnings takes when no other
// mode is selected: the entry of the energy deposits, whose mode is fixed.
void usb_score_deposits(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall,
                        int llo, double ekcont);
void usb_score_stars(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall,
                     int llo, double ekcont);

// Adds amount to pool word ixyz of binning nb (reduced-memory list, single or double
// precision cell).
[[gnu::always_inline]] inline void usb_add(int nb, long ixyz, double amount) {
  const Usrbn& b = usrbn;
  if (b.lrmabn(nb))
    ubrmsm(nb, static_cast<int>(ixyz), amount);
  else if (b.lsngbn(nb))
    blnkcm.fset(ixyz, static_cast<float>(double(blnkcm.fget(ixyz)) + amount));
  else
    blnkcm.dset(ixyz, blnkcm.dget(ixyz) + amount);
}

// How the cells of binning nb are stored: the three branches of usb_add. The step paths keep
// it with the values of the binning's mesh.
enum class UsbStorage : unsigned char { kDouble, kSingle, kReduced };
inline UsbStorage usb_storage(int nb) {
  const Usrbn& b = usrbn;
  if (b.lrmabn(nb)) return UsbStorage::kReduced;
  return b.lsngbn(nb) ? UsbStorage::kSingle : UsbStorage::kDouble;
}

// usb_add after the check that the word is one of the binning's cells (the run ends when it
// is not); first and last are the binning's first word and the word after its last cell, and
// storage is usb_storage(nb).
[[gnu::always_inline]] inline void usb_add_checked(UsbStorage storage, int nb, long first,
                                                   long last, long ixyz, double amount) {
  if (ixyz < first || ixyz >= last) ubchck(static_cast<int>(ixyz), nb);
  if (storage == UsbStorage::kDouble) [[likely]]
    blnkcm.dset(ixyz, blnkcm.dget(ixyz) + amount);
  else if (storage == UsbStorage::kSingle)
    blnkcm.fset(ixyz, static_cast<float>(double(blnkcm.fget(ixyz)) + amount));
  else
    ubrmsm(nb, static_cast<int>(ixyz), amount);
}

// The deferred filters and weights of the binning, applied once the contribution is known to
// reach one of its cells, in this order: the auxiliary particle filter, the residual-nucleus
// weight of an activity call, then the user weight and the dose-equivalent factor (fluence-to-
// dose coefficient or quality factor), each factor also multiplying *also when given. False:
// the binning gets nothing.
// The user's auxiliary filter of the binning being scored (jdusbn); a binning without one takes
// every contribution, which the per-step paths see without a call.
bool usb_aux_filter_id(int jd);
inline bool usb_aux_filter() {
  const int jd = usrbn.jdusbn(usbscr.nb);
  return jd == 0 || usb_aux_filter_id(jd);
}
// The residual-nucleus weight of an activity call (usb_residual_weight); the calls of the other
// modes take none, which the point paths see without a call.
bool usb_residual_weight();
inline bool usb_activity_weight() { return !uscsav.lactsc || usb_residual_weight(); }
// The weights deferred until a cell of the binning is reached; most binnings defer none.
bool usb_apply_deferred_weights(double* also);
inline bool usb_deferred_weights(double* also) {
  const Usbscr& s = usbscr;
  if (!s.ldlyuw && !s.ldequw && !s.lqltuw) return true;
  return usb_apply_deferred_weights(also);
}

// Quenching factor of a deposit scored at one place (a point, a region, a special bin): 1 for a
// binning that does not quench, without a call.
double usb_quenched_point();
inline double usb_point_quenching() { return usbscr.lbirks ? usb_quenched_point() : 1.0; }

// Point paths: the contribution rulll x quenching added to the cell holding (xa, ya, za).
void usb_cartesian_point();
void usb_cylinder_point();
// The step of the call spread along its track over the cells of a Cartesian (types 10, 13, 14,
// 15) or cylindrical (types 11, 17) mesh. plain: the caller found that the binning takes the
// step by the plain rules: an energy deposit or a track length (not a charge or a momentum)
// whose points no user hook or transformation moves, without quenching, auxiliary filter or
// weight deferred to its cells. The path may then read the points in place and leave out the
// weights and the quenching; false is always correct.
void usb_cartesian_step(bool plain);
void usb_cylinder_step(bool plain);
// Whether cylindrical binning nb lies around the z axis without mirror image (type 11 or 1 with
// its axis at x = y = 0): its plain steps read the track in place.
bool usb_cylinder_on_axis(int nb);
// usb_cylinder_step(true) on such a binning for a deposit of the direct deposit path, with the
// amount to add (rulll) and the amount of the call (rull) handed over: the path writes no more
// of the scoring scratch than the plain step needs, and a one-piece step inside the radius of
// a mesh binned along z alone (a charged step in a depth-dose mesh) none of it.
void usb_cylinder_deposit_step(int nb, double rulll, double rull);
// Region lists (types 2, 12) and region-lattice-user binnings (types 8, 18).
void usb_region_list();
void usb_special();

// Cell searches shared by the point paths and the star scoring: the pool word of the cell
// holding a point already known to lie inside the mesh (an index at its count, which rounding
// may give at the upper limit, is reported on the error unit and the last bin used).
long usb_cartesian_cell(int nb, double x, double y, double z);
long usb_cylinder_cell(int nb, double r, double phi, double z);
// The bin of region mreg in a region list, -1 when no set holds it.
int usb_region_bin(int nb, int mreg);

// Spreading of the step along its track, common to the Cartesian and cylindrical meshes.
// Every field is set by the preparation of the step (usb_step_prepare, usb_plain_prepare).
struct UsbStep {
  bool length;   // amount shared in proportion to the length (else to the deposits)
  double facadj; // amount per unit length, or factor on the deposits of the pieces
  double dedadj; // stopping-power scale of the quenching per piece
  bool weighted; // the deferred weights were applied
  // The points 0..ntruck of the track the path reads: the binning's copy (xtruck, ...), or
  // the transport's own points when nothing moves them for this binning.
  const double *x, *y, *z;
};
// The preparation of a step and the amount of each of its pieces (usb_step_prepare,
// usb_piece_amount) are inline in binning_step.hpp, for the step paths.
// Birks factor of piece i of a deposit-shared step (1 without quenching); below 1e-30 the
// piece gives nothing.
double usb_piece_quenching(const UsbStep& s, int i);

} // namespace voran
