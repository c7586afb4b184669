// Per-region score table. The SCORE card names up to four quantities; slot jsc of region mreg
// is the pool double word icmbgn + (jsc - 1) nregs + mreg, summed over the whole run and printed
// by the region table at its end. The table holds the prompt radiation: the radiation of
// radioactive decays is left out, as the meshes without a cooling time leave it out.
#include "scoring/gensco.hpp"

#include <cstdlib>

#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/scexfl.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Generalised codes of the SCORE quantities.
enum : int {
  kAllPart = 201,
  kAllChar = 202,
  kAllNeut = 203,
  kAllNega = 204,
  kAllPosi = 205,
  kNucleons = 206,
  kNucPi = 207,
  kEnergy = 208,
  kPions = 209,
  kBeamPart = 210,
  kEmEnergy = 211,
  kMuons = 212,
  kElectrons = 213,
  kAntiNucleons = 214,
  kKaons = 215,
  kStrange = 216,
  kChargedKaons = 217,
  kHadChar = 218,
  kFissions = 219,
  kHeFissions = 220,
  kLeFissions = 221,
  kNeutronBalance = 222,
  kHadNeut = 223,
  kNeutralKaons = 224,
  kCharmMesons = 225,
  kCharmBaryons = 226,
  kCharmed = 227,
  kDose = 228,
  kUnbiasedEnergy = 229,
  kUnbiasedEmEnergy = 230,
  kNetCharge = 242,
};

constexpr int kChargeCall = -5; // iest of a charge deposit

// The deposit that slot code ksc takes from a deposit of code ij: false when it takes none.
bool deposit_amount(int ksc, int ij, double wtsco, int mreg, double& wtscor) {
  const bool any_energy = ij == kEnergy || ij == kEmEnergy;
  switch (ksc) {
  case kEnergy: wtscor = wtsco; return any_energy;
  case kEmEnergy: wtscor = wtsco; return ij == kEmEnergy;
  case kUnbiasedEnergy:
  case kUnbiasedEmEnergy: {
    if (ksc == kUnbiasedEnergy ? !any_energy : ij != kEmEnergy) return false;
    // A particle of weight zero carries no deposit to unbias.
    const double w = trackr.wscrng;
    if (w == 0.0) return false;
    wtscor = wtsco / w;
    return true;
  }
  case kDose: {
    // Energy per unit mass: the deposit divided by the density of the region's material, so
    // that the table's division by the volume gives GeV/g.
    if (!any_energy) return false;
    const int k = trackr.iprodc == 2 ? 2 : 1;
    const double rho = qvzmat.rho(qvzmat.medqvz(mreg, k));
    wtscor = rho > 1e-30 ? wtsco / rho : wtsco;
    return true;
  }
  default: return false;
  }
}

// Whether slot code ksc counts a star of particle ij made by generation llo.
bool star_accepted(int ksc, int ij, int llo) {
  if (ksc <= 64) return ij == ksc;
  const bool known = ij >= -6 && ij <= 64; // a code of the particle tables
  const int ich = known ? paprop.ichrge(ij) : 0;
  const bool hadron = known && paprop.lhadro(ij);
  switch (ksc) {
  case kAllPart: return ij <= 64;
  case kAllChar: return known && ich != 0;
  case kAllNeut: return known && ich == 0;
  case kAllNega: return known && ich < 0;
  case kAllPosi: return known && ich > 0;
  case kNucleons: return ij == 1 || ij == 8;
  case kNucPi: return ij == 1 || ij == 8 || ij == 13 || ij == 14;
  case kPions: return ij == 13 || ij == 14;
  case kBeamPart: return llo == 1 && ij <= 64;
  case kMuons: return ij == 10 || ij == 11;
  case kElectrons: return ij == 3 || ij == 4;
  case kAntiNucleons: return ij == 2 || ij == 9;
  case kKaons:
    return known && (std::abs(paprop.iparid(ij)) == 4 || std::abs(paprop.iparid(ij)) == 5);
  case kStrange: return known && paprop.iparid(ij) >= 6 && paprop.iparid(ij) <= 11;
  case kChargedKaons: return ij == 15 || ij == 16;
  case kHadChar: return hadron && ich != 0;
  case kFissions: return trackr.lfsssc;
  case kHeFissions: return trackr.lfsssc && trackr.ktrack <= 0;
  case kLeFissions: return trackr.lfsssc && trackr.ktrack > 0;
  case kHadNeut: return hadron && ich == 0;
  case kNeutralKaons: return ij == 12 || ij == 19 || ij == 24 || ij == 25;
  case kCharmMesons:
  case kCharmBaryons:
  case kCharmed:
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write_l(unit, " *** Unknown scoring type ", ksc, " ***");
    return false;
  default: return false;
  }
}

// The stars and charge deposits of the table, out of line: the deposit of every transport step
// reaches its own loop in gensco without the set-up of this one.
[[gnu::noinline]] void star_or_charge(int ij, double wtsco, int mreg, int iest, int llo) {
  const int nregs = qvzmat.nregs;
  for (int jsc = 1; jsc <= 4; ++jsc) {
    const int ksc = paprop.iscore(jsc);
    // Empty slots, and the ion and optical-photon codes, which the table never accumulates.
    if (ksc <= 0) continue;
    double wtscor = 0;
    bool add = false;
    if (iest == kChargeCall) {
      wtscor = wtsco;
      add = ksc == kNetCharge;
    } else {
      // A star of a low-energy neutron counts only for the fission and neutron-balance slots.
      if (trackr.ktrack > 0 && (ksc < kFissions || ksc > kNeutronBalance)) continue;
      if (ksc == kNeutronBalance) {
        wtscor = trackr.wninou;
        add = true;
      } else {
        wtscor = wtsco;
        add = star_accepted(ksc, ij, llo);
      }
    }
    if (!add) continue;
    const long kkhlp = scexfl.icmbgn + static_cast<long>(jsc - 1) * nregs + mreg;
    blnkcm.dset(kkhlp, blnkcm.dget(kkhlp) + wtscor);
  }
}

} // namespace

void gensco(int ij, double wtsco, bool lgeodn, int mreg, int iest, int llo) {
  // Decay radiation (of every cooling time, and of an isotope source) is no prompt deposit.
  if (rdcycm.lrddcy) return;
  if (!lgeodn) {
    star_or_charge(ij, wtsco, mreg, iest, llo);
    return;
  }
  // A deposit, the call of every transport step: only the generalised energy and dose slots
  // take it, and only an energy deposit has an amount for them.
  if (ij != kEnergy && ij != kEmEnergy) return;
  const int nregs = qvzmat.nregs;
  // The word of slot jsc for this region, stepped by nregs from slot to slot.
  long kkhlp = scexfl.icmbgn + mreg;
  for (int jsc = 1; jsc <= 4; ++jsc, kkhlp += nregs) {
    const int ksc = paprop.iscore(jsc);
    // Empty slots and every code below the energy slots' first take no deposit.
    if (ksc < kEnergy) continue;
    // The energy slots take every deposit of theirs whole; the unbiased-energy and dose
    // slots have amounts of their own.
    double wtscor = wtsco;
    if (ksc != kEnergy && (ksc != kEmEnergy || ij != kEmEnergy)) {
      if (ksc != kUnbiasedEnergy && ksc != kUnbiasedEmEnergy && ksc != kDose) continue;
      if (!deposit_amount(ksc, ij, wtsco, mreg, wtscor)) continue;
    }
    blnkcm.dset(kkhlp, blnkcm.dget(kkhlp) + wtscor);
  }
}

} // namespace voran
