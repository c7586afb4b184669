// The loop of the mesh scoring body over the binnings: for each binning, whether it takes the
// event (quantity, particle, time cut, decay mode), the amount it adds (calibration, density,
// damage, user weights, equivalence and dose factors), then the path of its kind that finds
// the cell or cells. Also the loop of the star scoring, and the services the paths share: the
// addition to a cell, the deferred weights and the quenching of a deposit at one place.
//
// Nothing here allocates or formats in the per-event path: the weighting factors that need a
// routine of their own are computed at most once per call (caches of uscsav) and the deferred
// weights only for binnings whose cells the contribution reaches.
#include "scoring/binning_scoring.hpp"

#include <cmath>

#include "geometry/apply_transform.hpp"
#include "input/run_cards.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/flgsco.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/rsnccm.hpp"
#include "records/scexfl.hpp"
#include "records/scohlp.hpp"
#include "records/trackr.hpp"
#include "records/uscsav.hpp"
#include "records/usrbn.hpp"
#include "scoring/auxiliary_weights.hpp"
#include "scoring/binning.hpp"
#include "scoring/dose_coefficients.hpp"
#include "scoring/quenching.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

namespace {

constexpr double kNotYet = -5e-16; // a cached factor below this is not computed in this call
constexpr double kTiny = 1e-30;
constexpr double kTinyFactor = 1e-60;
constexpr double kBirks = 5e-16;

// Generalised particles with rules of their own.
enum Quantity : int {
  kHeavyIon = -2,
  kEnergy = 208,
  kBeamPart = 210,
  kEmEnergy = 211,
  kFissions = 219,
  kHeFission = 220,
  kLeFission = 221,
  kNeutronBalance = 222,
  kDose = 228,
  kActivity = 234,
  kActivityMass = 235,
  kSilicon = 236,
  kHadronsAbove20 = 237,
  kNiel = 238,
  kDpa = 239,
  kDoseEq = 240,
  kDoseEm = 241,
  kNetCharge = 242,
  kDoseLet = 243,
  kResNiel = 244,
  kBlank245 = 245,
  kHehadEq = 249,
  kThneuEq = 250,
};
constexpr int kLastParticle = 64;

// Kinds of estimator handed to the user hooks (scohlp iscrng).
constexpr int kDepositKind = 1, kTrackKind = 2, kMomentumKind = 4, kActivityKind = 5,
              kChargeKind = 6;

// Membership of particle ij in generalised particle q (201..260); heavy ions beyond the table
// count as the heavy-ion row.
bool member(int ij, int q) {
  const int k = q - 200;
  if (k < 1 || k > LtrueTable::dim(1).hi || ij > kLastParticle) return false;
  const int c = ij < LtrueTable::dim(0).lo ? kHeavyIon : ij;
  return ltrue(c, k);
}

// Material of the region in the current assignment, 0 outside the geometry.
int region_material(int mreg) {
  if (mreg < 1 || mreg > qvzmat.nregs) return 0;
  const int m = qvzmat.medqvz(mreg, trackr.iprodc == 2 ? 2 : 1);
  return m >= 1 && m <= Qvzmat::mat.hi ? m : 0;
}

// The amount made per unit mass with the density of the region's material (and its scaling
// for processes other than ionisation); zero without a density.
double per_unit_mass(double amount, int mreg) {
  const int m = region_material(mreg);
  if (m == 0 || qvzmat.rho(m) < kTiny) return 0.0;
  double sfrhio = 1, sfrhot = 1;
  gtrhsc(mreg, sfrhio, sfrhot);
  const double density = qvzmat.rho(m) * sfrhot;
  return density >= kTiny ? amount / density : 0.0;
}

// Displacements per atom of the step's damage energy in the region's material (0.8 / (2 x
// threshold) displacements); zero without a threshold or an atom density.
double displacements_per_atom(int mreg) {
  const int m = region_material(mreg);
  const double threshold = m > 0 ? qvzmat.dmgene(m) : 0.0;
  const double atoms = m > 0 ? qvzmat.aocmbm(m) / 1.0e-24 : 0.0;
  return threshold > 0 && atoms > 0 ? trackr.tkedpa * trackr.wscrng * 0.8 * 0.5 / threshold / atoms
                                    : 0.0;
}

// A user weighting hook called on behalf of the current binning: the factor, or false when
// the hook asks for the contribution to be dropped.
bool user_factor(bool fluence, double& factor) {
  Usbscr& s = usbscr;
  scohlp.lsczer = false;
  if (fluence) {
    const double pla = -s.econtr, zero = 0.0;
    const int iolreg = 0;
    factor = fluscw(s.ij, pla, zero, zero, zero, s.rull, s.xa, s.ya, s.za, s.mreg, iolreg, s.llo,
                    s.icall);
  } else {
    factor = comscw(s.ij, s.xa, s.ya, s.za, s.mreg, s.rull, s.llo, s.icall);
  }
  return !scohlp.lsczer;
}

// A cached weighting factor of the call: computed at its first use.
template <typename F>
double cached(double& cache, F&& compute) {
  if (cache < kNotYet) cache = compute();
  return cache;
}

// Selection and first weights of a track segment (usrstb).
bool select_track(int n) {
  Usbscr& s = usbscr;
  const Usrbn& b = usrbn;
  if (!b.ltrkbn(n)) return false;
  scohlp.iscrng = kTrackKind;
  if (flgsco.lufflu) {
    double f;
    if (!user_factor(true, f)) return false;
    s.rulll *= f;
  }
  const int q = b.idusbn(n);
  bool take;
  if (q == s.ij || (s.ij < -6 && q == kHeavyIon)) {
    take = true;
  } else if (q <= 200) {
    take = false;
  } else if (q == kBeamPart) {
    take = s.llo == 1;
  } else if (s.ij > kLastParticle) {
    take = false;
  } else {
    take = member(s.ij, q);
    if (q == kSilicon) {
      const double w = cached(uscsav.w1meve, [&] { return fsidmw(s.ij, s.econtr, s.ktruck); });
      take = w > kTiny;
      s.rulll *= w;
    } else if (q == kHadronsAbove20) {
      if (take)
        take = s.econtr > 0.02;
      else
        take = s.ij >= -6 && paprop.lhadro(s.ij);
    } else if (take && (q == kHehadEq || q == kThneuEq)) {
      const double w =
          q == kHehadEq ? cached(uscsav.hehdeq, [&] { return fheheq(s.ij, s.econtr, s.ktruck); })
                        : cached(uscsav.thneeq, [&] { return fthneq(s.ij, s.econtr, s.ktruck); });
      take = w > kTiny;
      s.rulll *= w;
    }
  }
  s.lbirks = b.bkusbn(n) > kBirks;
  return take;
}

// Selection and first weights of an energy deposit (usrsco) in a binning that is not a
// track-length one.
bool select_deposit(int n) {
  Usbscr& s = usbscr;
  const Usrbn& b = usrbn;
  const int q = b.idusbn(n);
  switch (q) {
  case kDose:
  case kDoseEm:
  case kDoseLet: s.rulll = per_unit_mass(s.rulll, s.mreg); break;
  case kNiel:
  case kResNiel:
    s.rulll = trackr.wscrng * (q == kNiel ? trackr.tkniel : trackr.tkrnie);
    if (s.rulll < kTiny) return false;
    break;
  case kDpa:
    s.rulll = displacements_per_atom(s.mreg);
    if (s.rulll < kTiny) return false;
    break;
  default: break;
  }
  scohlp.iscrng = kDepositKind;
  if (scexfl.lufden) {
    double f;
    if (!user_factor(false, f)) return false;
    s.rulll *= f;
  }
  bool take = q == s.ij;
  if (!take && q > 200) {
    switch (q) {
    case kEnergy:
    case kDoseEm: take = s.ij == kEmEnergy; break;
    case kDose:
    case kNiel:
    case kDpa:
    case kDoseLet:
    case kResNiel:
    case kBlank245: take = s.ij == kEmEnergy || s.ij == kEnergy; break;
    default: break;
    }
  }
  s.lbirks = b.bkusbn(n) > kBirks;
  return take;
}

// Selection of a momentum component (usrsmb), a charge (usrchr) or an activity (usract).
bool select_other(int n) {
  Usbscr& s = usbscr;
  const Usrbn& b = usrbn;
  const int q = b.idusbn(n);
  bool take;
  if (uscsav.lmomsc) {
    if (!b.lmombn(n)) return false;
    scohlp.iscrng = kMomentumKind;
    take = q == s.ij || (s.ij < -6 && q == kHeavyIon);
  } else if (uscsav.lchrsc) {
    if (q != kNetCharge) return false;
    scohlp.iscrng = kChargeKind;
    take = true;
  } else {
    if (q != kActivity && q != kActivityMass) return false;
    if (q == kActivityMass) s.rulll = per_unit_mass(s.rulll, s.mreg);
    scohlp.iscrng = kActivityKind;
    rsnccm.iprsdl = 0;
    take = rdcycm.lrddcy;
  }
  if (scexfl.lufden) {
    double f;
    if (!user_factor(false, f)) return false;
    s.rulll *= f;
  }
  s.lbirks = false;
  return take;
}

// Cartesian point path with the coordinates folded by the symmetry of the type.
[[gnu::always_inline]] inline void cartesian_folded(int fold) {
  Usbscr& s = usbscr;
  if (fold == 3) s.xa = std::fabs(s.xa);
  if (fold == 4) s.ya = std::fabs(s.ya);
  if (fold == 5) s.za = std::fabs(s.za);
  usb_cartesian_point();
}

[[gnu::always_inline]] inline void cylinder_folded(bool fold) {
  if (fold) usbscr.za = std::fabs(usbscr.za);
  usb_cylinder_point();
}

// The path of the binning's type: a step is spread along its track when it has deposit points
// or is a track segment (along), otherwise scored at its point; plain as for the step paths.
[[gnu::always_inline]] inline void geometry_of(int t, bool along, bool plain) {
  switch (t) {
  case 0:
  case 3:
  case 4:
  case 5: cartesian_folded(t); break;
  case 1: usb_cylinder_point(); break;
  case 7: cylinder_folded(true); break;
  case 2:
  case 12: usb_region_list(); break;
  case 8:
  case 18: usb_special(); break;
  case 10:
  case 13:
  case 14:
  case 15:
    if (along)
      usb_cartesian_step(plain);
    else
      cartesian_folded(t - 10);
    break;
  case 11:
  case 17:
    if (along)
      usb_cylinder_step(plain);
    else
      cylinder_folded(t == 17);
    break;
  default: break; // no mesh of this kind
  }
}

// The steps of these modes take the general step paths.
[[gnu::always_inline]] inline void geometry(int n, bool along) {
  geometry_of(usrbn.itusbn(n), along, false);
}

// The fields of the scoring scratch that hold for the whole call.
void begin_call(Usbscr& s, int ij, int icall, int llo, double rul0, bool star) {
  s.ij = ij;
  s.icall = icall;
  s.llo = llo;
  s.rul0 = rul0;
  s.itrack = trackr.jtrack;
  s.lstar = star;
}

// The point, region, energy and amount each binning starts from (its filters, folds and
// weights change them).
void begin_binning(Usbscr& s, int n, double xb, double yb, double zb, int kreg, double rul0,
                   double ekcont) {
  s.nb = n;
  s.xa = xb;
  s.ya = yb;
  s.za = zb;
  s.mreg = kreg;
  s.ktruck = trackr.ktrack;
  s.econtr = ekcont;
  s.rull = rul0;
  s.akbirk = 1;
}

} // namespace

bool usb_aux_filter_id(int jd) {
  const Usbscr& s = usbscr;
  return lauxid(s.ij, s.llo, jd, ltrue);
}

bool usb_residual_weight() {
  Usbscr& s = usbscr;
  if (usrbn.kdcyub(s.nb) < 1 || rsnccm.nprsdl > 1 || !rdcycm.lrddcy || rsnccm.nprsdl < 1)
    flabrt("USRACT", "LRDDCY && NPRSDL > 1");
  rsnccm.iprsdl = rsnccm.nprsdl;
  s.rulll = rsnccm.wersdl(rsnccm.nprsdl) * s.rulll / s.rul0;
  return true;
}

bool usb_apply_deferred_weights(double* also) {
  Usbscr& s = usbscr;
  if (s.ldlyuw) {
    s.ldlyuw = false;
    double f;
    if (!user_factor(uscsav.ltrksc && !s.lstar, f)) return false;
    s.rulll *= f;
    if (also) *also *= f;
  }
  if (s.ldequw) {
    s.ldequw = false;
    const auto& set = usrch.dequsb(s.nb);
    if (uscsav.doseqc < kNotYet || uscsav.dsqcsd != set) {
      int llo = s.llo;
      uscsav.doseqc = deq99c(s.ij, -s.econtr, llo);
      uscsav.dsqcsd = set;
    }
    if (uscsav.doseqc < kTinyFactor) return false;
    s.rulll *= uscsav.doseqc;
    if (also) *also *= uscsav.doseqc;
  } else if (s.lqltuw) {
    s.lqltuw = false;
    const double q = cached(uscsav.doseql, [&] { return qltwei(s.ij, s.econtr, s.mreg, s.icall); });
    if (q < kTinyFactor) return false;
    s.rulll *= q;
    if (also) *also *= q;
  }
  return true;
}

double usb_quenched_point() {
  const Usbscr& s = usbscr;
  const double w = trackr.wscrng;
  const double e = w > 0 ? std::fabs(s.rull) / w : std::fabs(s.rull);
  double arg;
  if (trackr.mtrack < 1)
    arg = -e;
  else
    arg = trackr.ctrack > 0 ? e / trackr.ctrack : -e;
  return fkbirk(s.itrack, arg, s.mreg, s.icall, usrbn.bkusbn(s.nb), usrbn.b2usbn(s.nb));
}

namespace {

// The events the loop over the binnings scores: energy deposits (usrsco), track segments
// (usrstb), or momentum, charge and activity (usrsmb, usrchr, usract).
enum class Mode { kDeposit, kTrack, kOther };

// The binnings an energy deposit (code 208 or 211) can reach, in binning order, with what the
// selection of a deposit (select_deposit) decides for them from the quantity alone: a binning
// that is a track-length one or whose quantity does not take the deposit is not on the list.
// The lists are built from the binnings at their first use after a binning card or the
// storage set-up, and again whenever the number of binnings changed; with them, whether a list
// is one that the direct path of score_deposit_list may take as far as its entries tell.
enum class Amount : unsigned char { kWhole, kPerMass, kNiel, kResNiel, kDpa };
struct DepositBinning {
  int n;          // binning number
  Amount amount;  // how the amount is made
  bool dose_let;  // the quality factor applies once a cell is reached
  bool cylinder;  // a cylindrical mesh (types 1, 11), else a Cartesian one
  bool step_mesh; // a mesh that spreads a step along its track (types from 10 on)
  bool on_axis;   // a cylindrical step mesh around the z axis (usb_cylinder_on_axis)
  int type;       // itusbn: the path that finds the cells
};
struct DepositLists {
  unsigned version = 0;            // usb_binnings_version the lists were built at
  int nusrbn = -1;                 // number of binnings the lists were built for
  int count[2] = {0, 0};           // entries for energy (0) and electromagnetic energy (1)
  bool direct[2] = {false, false}; // the list takes the direct path of score_deposit_list
  DepositBinning entry[2][Usrbn::mxusbn];
};
DepositLists deposit_lists;

// Whether quantity q takes a deposit of code ij (the rule of select_deposit).
bool deposit_taken(int q, int ij) {
  if (q == ij) return true;
  switch (q) {
  case kEnergy:
  case kDoseEm: return ij == kEmEnergy;
  case kDose:
  case kNiel:
  case kDpa:
  case kDoseLet:
  case kResNiel:
  case kBlank245: return ij == kEmEnergy || ij == kEnergy;
  default: return false;
  }
}

Amount deposit_amount_kind(int q) {
  switch (q) {
  case kDose:
  case kDoseEm:
  case kDoseLet: return Amount::kPerMass;
  case kNiel: return Amount::kNiel;
  case kResNiel: return Amount::kResNiel;
  case kDpa: return Amount::kDpa;
  default: return Amount::kWhole;
  }
}

// Whether binning type t is a plain Cartesian or cylindrical mesh (types 0, 1, 10, 11), whose
// point and step paths call no user routine without a user deposit weight or hook and read none
// of the hand-over words of scohlp.
bool plain_mesh(int t) { return t == 0 || t == 1 || t == 10 || t == 11; }

[[gnu::noinline]] void build_deposit_lists() {
  DepositLists& l = deposit_lists;
  const Usrbn& b = usrbn;
  const int codes[2] = {kEnergy, kEmEnergy};
  for (int k = 0; k < 2; ++k) {
    int m = 0;
    for (int n = 1; n <= b.nusrbn; ++n) {
      const int q = b.idusbn(n);
      if (b.ltrkbn(n) || !deposit_taken(q, codes[k])) continue;
      const int t = b.itusbn(n);
      const bool cylinder = t == 1 || t == 11, step_mesh = t >= 10;
      l.entry[k][m++] = {n,
                         deposit_amount_kind(q),
                         q == kDoseLet,
                         cylinder,
                         step_mesh,
                         cylinder && step_mesh && usb_cylinder_on_axis(n),
                         t};
    }
    l.count[k] = m;
    // One binning whose amount is the whole deposit, without quality factor, on a plain mesh.
    const DepositBinning& e = l.entry[k][0];
    l.direct[k] = m == 1 && e.amount == Amount::kWhole && !e.dose_let && plain_mesh(e.type);
  }
  l.nusrbn = b.nusrbn;
  l.version = usb_binnings_version;
}

// The deposit of code 208 or 211 without user deposit weights: each binning of its list gets
// the operations of the deposit loop of score_binnings, in the same order.
[[gnu::noinline]] void score_deposit_loop(int ij, double xb, double yb, double zb, int kreg,
                                          double rul0, int icall, int llo, double ekcont) {
  DepositLists& l = deposit_lists;
  Usbscr& s = usbscr;
  const Usrbn& b = usrbn;
  begin_call(s, ij, icall, llo, rul0, false);
  const bool user_deposit_weight = scexfl.lufdeo != 0;
  const bool along = trackr.mtrack >= 1;
  const int k = ij == kEmEnergy ? 1 : 0;
  const DepositBinning* e = l.entry[k];
  for (const DepositBinning* end = e + l.count[k]; e != end; ++e) {
    const int n = e->n;
    begin_binning(s, n, xb, yb, zb, kreg, rul0, ekcont);
    s.rulll = rul0 * b.clusbn(n);
    scohlp.jscrng = n;
    switch (e->amount) {
    case Amount::kWhole: break;
    case Amount::kPerMass: s.rulll = per_unit_mass(s.rulll, s.mreg); break;
    case Amount::kNiel:
    case Amount::kResNiel:
      s.rulll = trackr.wscrng * (e->amount == Amount::kNiel ? trackr.tkniel : trackr.tkrnie);
      if (s.rulll < kTiny) continue;
      break;
    case Amount::kDpa:
      s.rulll = displacements_per_atom(s.mreg);
      if (s.rulll < kTiny) continue;
      break;
    }
    scohlp.iscrng = kDepositKind;
    s.lbirks = b.bkusbn(n) > kBirks;
    if (!(b.tcusbn(n) > trackr.atrack)) continue;
    // Outside the radioactive-decay transport the decay selection (ldcyok) keeps the binnings
    // without a decay-time index and leaves the amount as it is.
    const int idcy = b.kdcyub(n);
    if (rdcycm.lrddcy ? !ldcyok(idcy, s.rulll) : idcy > 0) continue;
    s.ldequw = false;
    s.ldlyuw = user_deposit_weight;
    s.lqltuw = e->dose_let;
    const bool moved = b.krtnbn(n) >= 1;
    if (moved) dotrsf(1, &s.xa, &s.ya, &s.za, b.krtnbn(n));
    // The plain rules of the step paths from what is known here: a deposit is neither a charge
    // nor a momentum nor a track segment, and the weights deferred to the cells are the user
    // one and the quality factor.
    const bool plain = along && !s.lbirks && !user_deposit_weight && !e->dose_let && !moved &&
                       b.jdusbn(n) == 0 && !scexfl.lufded;
    geometry_of(e->type, along, plain);
  }
  scohlp.iscrng = 0;
  scohlp.jscrng = 0;
}

// The list of a deposit that holds one binning (a single energy mesh), whose amount is the
// whole deposit and whose mesh is a plain one: the operations of score_deposit_loop for it,
// with the hand-over words cleared before the path instead of after it, so that the path is
// reached by a jump. Every other list, and this one under a user deposit weight or hook, a
// radioactive-decay selection, a transformation or a quality factor, takes the loop.
[[gnu::noinline]] void score_deposit_list(int ij, double xb, double yb, double zb, int kreg,
                                          double rul0, int icall, int llo, double ekcont);

// score_deposit_list after the lists are built again: the path of every call reaches its
// cells by jumps alone.
[[gnu::noinline]] void score_deposit_list_rebuilt(int ij, double xb, double yb, double zb, int kreg,
                                                  double rul0, int icall, int llo, double ekcont) {
  build_deposit_lists();
  score_deposit_list(ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
}

void score_deposit_list(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall,
                        int llo, double ekcont) {
  DepositLists& l = deposit_lists;
  const Usrbn& b = usrbn;
  if (l.version != usb_binnings_version || l.nusrbn != b.nusrbn) [[unlikely]] {
    score_deposit_list_rebuilt(ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
    return;
  }
  const int k = ij == kEmEnergy ? 1 : 0;
  const DepositBinning& e = l.entry[k][0];
  const int n = e.n;
  if (!l.direct[k] || scexfl.lufdeo != 0 || scexfl.lufded || rdcycm.lrddcy || b.krtnbn(n) >= 1) {
    score_deposit_loop(ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
    return;
  }
  const bool along = trackr.mtrack >= 1;
  const double rulll = rul0 * b.clusbn(n);
  const bool lbirks = b.bkusbn(n) > kBirks;
  scohlp.iscrng = 0;
  scohlp.jscrng = 0;
  if (!(b.tcusbn(n) > trackr.atrack) || b.kdcyub(n) > 0) return;
  const bool plain = along && !lbirks && b.jdusbn(n) == 0;
  // The plain step of a cylindrical mesh around the z axis reads of the scoring scratch only
  // the two amounts, which its path takes as arguments.
  if (plain && e.on_axis) {
    usb_cylinder_deposit_step(n, rulll, rul0);
    return;
  }
  Usbscr& s = usbscr;
  begin_call(s, ij, icall, llo, rul0, false);
  begin_binning(s, n, xb, yb, zb, kreg, rul0, ekcont);
  s.rulll = rulll;
  s.lbirks = lbirks;
  s.ldequw = false;
  s.ldlyuw = false;
  s.lqltuw = false;
  if (along && e.step_mesh) {
    if (e.cylinder)
      usb_cylinder_step(plain);
    else
      usb_cartesian_step(plain);
  } else if (e.cylinder) {
    usb_cylinder_point();
  } else {
    usb_cartesian_point();
  }
}

// The loop of usb_score_binnings for one mode, so that each mode's loop carries only its own
// selection and deferred weights; each is a function of its own, reached by a jump.
template <Mode M>
[[gnu::noinline]] void score_binnings(int ij, double xb, double yb, double zb, int kreg,
                                      double rul0, int icall, int llo, double ekcont) {
  Usbscr& s = usbscr;
  const Usrbn& b = usrbn;
  begin_call(s, ij, icall, llo, rul0, false);
  // Switches of the run: the same for every binning of the call.
  const bool user_deposit_weight = scexfl.lufdeo != 0;
  const bool user_fluence_weight = flgsco.lufflo;
  const bool along = M == Mode::kTrack || trackr.mtrack >= 1;
  for (int n = 1; n <= b.nusrbn; ++n) {
    // A deposit is never scored by a track-length binning: nothing of the call is touched
    // for one.
    if (M == Mode::kDeposit && b.ltrkbn(n)) continue;
    begin_binning(s, n, xb, yb, zb, kreg, rul0, ekcont);
    s.rulll = rul0 * b.clusbn(n);
    scohlp.jscrng = n;
    bool take;
    if constexpr (M == Mode::kTrack)
      take = select_track(n);
    else if constexpr (M == Mode::kDeposit)
      take = select_deposit(n);
    else
      take = select_other(n);
    if (!take) continue;
    // Time cut and decay-time selection.
    if (!(b.tcusbn(n) > trackr.atrack)) continue;
    if (!ldcyok(b.kdcyub(n), s.rulll)) continue;
    // Weights applied only once a cell of this binning is reached.
    if constexpr (M == Mode::kTrack) {
      s.ldlyuw = user_fluence_weight;
      s.ldequw = b.idusbn(n) == kDoseEq;
      s.lqltuw = false;
    } else {
      s.ldequw = false;
      s.ldlyuw = user_deposit_weight;
      s.lqltuw = b.idusbn(n) == kDoseLet;
    }
    if (b.krtnbn(n) >= 1) dotrsf(1, &s.xa, &s.ya, &s.za, b.krtnbn(n));
    geometry(n, along);
  }
  scohlp.iscrng = 0;
  scohlp.jscrng = 0;
}

} // namespace

void usb_score_binnings(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall,
                        int llo, double ekcont) {
  if (uscsav.ltrksc)
    score_binnings<Mode::kTrack>(ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
  else if (!uscsav.lmomsc && !uscsav.lactsc && !uscsav.lchrsc)
    usb_score_deposits(ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
  else
    score_binnings<Mode::kOther>(ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
}

void usb_score_deposits(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall,
                        int llo, double ekcont) {
  // Without user deposit weights, a deposit of energy skips the binnings that cannot take
  // it: for them the loop touches only the scratch of the call.
  if ((ij == kEmEnergy || ij == kEnergy) && !scexfl.lufden)
    score_deposit_list(ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
  else
    score_binnings<Mode::kDeposit>(ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
}

void usb_deposit_lists_changed() { ++usb_binnings_version; }

void usb_score_stars(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall,
                     int llo, double ekcont) {
  Usbscr& s = usbscr;
  const Usrbn& b = usrbn;
  begin_call(s, ij, icall, llo, rul0, true);
  for (int n = 1; n <= b.nusrbn; ++n) {
    if (b.ltrkbn(n)) continue;
    begin_binning(s, n, xb, yb, zb, kreg, rul0, ekcont);
    const int q = b.idusbn(n);
    s.rulll = q == kNeutronBalance ? trackr.wninou : rul0;
    s.lbirks = false;
    scohlp.jscrng = n;
    scohlp.iscrng = kTrackKind;
    if (scexfl.lufden) {
      double f;
      if (!user_factor(false, f)) continue;
      s.rulll *= f;
    }
    const bool group = s.ktruck >= 1; // a reaction of a low-energy neutron
    bool take;
    if (q == ij || (ij < -6 && q == kHeavyIon))
      take = !group;
    else if (q == kBeamPart)
      take = llo == 1;
    else if (q == kFissions)
      take = trackr.lfsssc;
    else if (q == kHeFission)
      take = trackr.lfsssc && !group;
    else if (q == kLeFission)
      take = trackr.lfsssc && group;
    else if (q == kNeutronBalance)
      take = true;
    else if (q > 200)
      take = member(ij, q) && !group;
    else
      take = false;
    if (!take) continue;
    if (!ldcyok(b.kdcyub(n), s.rulll)) continue;
    if (b.krtnbn(n) >= 1) dotrsf(1, &s.xa, &s.ya, &s.za, b.krtnbn(n));
    // Only the star's own deferred weight applies: the user weight of deposits.
    s.ldlyuw = scexfl.lufdeo != 0;
    s.ldequw = s.lqltuw = false;
    long ixyz = -1;
    switch (const int t = b.itusbn(n)) {
    case 0:
    case 3:
    case 4:
    case 5:
    case 6: {
      if (t == 3 || t == 6) s.xa = std::fabs(s.xa);
      if (t == 4 || t == 6) s.ya = std::fabs(s.ya);
      if (t == 5 || t == 6) s.za = std::fabs(s.za);
      if (s.xa < b.xlow(n) || s.xa >= b.xhigh(n) || s.ya < b.ylow(n) || s.ya >= b.yhigh(n) ||
          s.za < b.zlow(n) || s.za >= b.zhigh(n))
        continue;
      if (!usb_aux_filter() || !usb_deferred_weights(nullptr)) continue;
      ixyz = usb_cartesian_cell(n, s.xa, s.ya, s.za);
      break;
    }
    case 1:
    case 7: {
      if (t == 7) s.za = std::fabs(s.za);
      if (s.za < b.zlow(n) || s.za >= b.zhigh(n)) continue;
      const double xr = s.xa - b.xaxusb(n), yr = s.ya - b.yaxusb(n);
      const double r = std::sqrt(xr * xr + yr * yr);
      if (r < b.xlow(n) || r >= b.xhigh(n)) continue;
      const double phi = r > kTiny ? std::atan2(yr, xr) : kTiny;
      if (phi < b.ylow(n) || phi >= b.yhigh(n)) continue;
      if (!usb_aux_filter() || !usb_deferred_weights(nullptr)) continue;
      ixyz = usb_cylinder_cell(n, r, phi, s.za);
      break;
    }
    case 2: {
      const int bin = usb_region_bin(n, s.mreg);
      if (bin < 0) continue;
      if (!usb_aux_filter() || !usb_deferred_weights(nullptr)) continue;
      ixyz = b.kbusbn(n) + bin;
      break;
    }
    case 8: usb_special(); continue; // region, lattice cell and user variable
    default: continue;
    }
    usb_add(n, ixyz, s.rulll);
  }
  scohlp.iscrng = 0;
  scohlp.jscrng = 0;
}

} // namespace voran
