// The nuclear data of the build's "nuclear.bin" in the records, for tests of the models that
// read them, without a word on the test's listing.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_data.hpp"
#include "records/blnkcm.hpp"
#include "records/cmdpcm.hpp"
#include "records/cmshpr.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/evaprd.hpp"
#include "records/frbkcm.hpp"
#include "records/gdrdcm.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/mttbjk.hpp"
#include "records/nucgid.hpp"
#include "records/nuclev.hpp"
#include "records/xsepar.hpp"
#include "runtime/io.hpp"
#include "support/scratch.hpp"

namespace voran::test {

// The records as the first read of the file leaves them.
struct NuclearRecords {
  Isotop isotop_;
  Chistp chistp_;
  Cmshpr cmshpr_;
  Evapix evapix_;
  Nuclev nuclev_;
  Evaprd evaprd_;
  Frbkcm frbkcm_;
  Gdrdcm gdrdcm_;
  Cmdpcm cmdpcm_;
  Mttbjk mttbjk_;
  Nucgid nucgid_;
  Xsepar xsepar_;
  int imssfr_ = 0, jmssfr_ = 0;
  // The level section of the pool: its bounds and its words.
  long klvbgn_ = 0, klvlst_ = 0;
  std::vector<unsigned char> levels_;
  // The giant-dipole and (g,x) sections (one after the other in the pool): bounds and words.
  long kgrbgn_ = 0, kgxlst_ = 0;
  std::vector<unsigned char> photo_;
  // The decay-line sections (conversion electrons, alphas, gammas, beta spectra), between the
  // level section and the giant-dipole one: bounds and words.
  long kcebgn_ = 0, kbblst_ = 0;
  std::vector<unsigned char> lines_;
};

// Reads the file once per test process (its listing lines go to a scratch file), and puts the
// records and the pool sections back as the read left them at every call: an earlier test in the
// same process may have changed them and left the read flag set.  Call it before anything is
// written to the listing; it leaves units 11 and 14 closed.
inline std::unique_ptr<NuclearRecords>& nuclear_snapshot() {
  static std::unique_ptr<NuclearRecords> snap;
  return snap;
}

// First 4-byte word of the pool sections of the file in the tests.
inline constexpr long kNuclearDataBase = 45000000;

// The read of the file as at START, its listing lines on a scratch file, its pool sections at
// kNuclearDataBase; the pool pointer is put back afterwards (the options are the caller's).
inline void read_nuclear_file() {
  const std::string tmpl = make_scratch_dir("voran_nucdata_");
  if (tmpl.empty()) std::abort();
  const std::string listing = tmpl + "/listing";
  rt::close_unit(iounit::lunout);
  rt::open_unit(iounit::lunout, {.file = listing, .status = rt::Status::Replace});
  ncdtrd_reset();
  enrg_reset();
  // The file's pool sections (some 8.6 million words, most of them the level schemes) go to
  // a part of the pool that the tests' own pool fixtures leave free.
  const long kblnkl = addrcm.kblnkl;
  addrcm.kblnkl = kNuclearDataBase;
  ncdtrd();
  addrcm.kblnkl = kblnkl;
  rt::close_unit(iounit::lunout);
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
}

inline void load_nuclear_data() {
  std::unique_ptr<NuclearRecords>& snap = nuclear_snapshot();
  // A test that made the next read start afresh (ncdtrd_reset) leaves a process whose later
  // reads would find the mass formula already used: the file is read again, as at START, and
  // the records then come from the snapshot as at every call.
  if (snap && ncdtrd_pending()) {
    const Evaflg options = evaflg;
    read_nuclear_file();
    evaflg = options;
  }
  if (!snap) {
    const Evaflg options = evaflg;
    read_nuclear_file();
    // Copied member by member into the heap: the records together are too large for a
    // temporary on the stack.
    snap = std::make_unique<NuclearRecords>();
    snap->isotop_ = isotop;
    snap->chistp_ = chistp;
    snap->cmshpr_ = cmshpr;
    snap->evapix_ = evapix;
    snap->nuclev_ = nuclev;
    snap->evaprd_ = evaprd;
    snap->frbkcm_ = frbkcm;
    snap->gdrdcm_ = gdrdcm;
    snap->cmdpcm_ = cmdpcm;
    snap->mttbjk_ = mttbjk;
    snap->nucgid_ = nucgid;
    snap->xsepar_ = xsepar;
    snap->imssfr_ = evaflg.imssfr;
    snap->jmssfr_ = evaflg.jmssfr;
    snap->klvbgn_ = addrcm.klvbgn;
    snap->klvlst_ = addrcm.klvlst;
    const long n = addrcm.klvlst - addrcm.klvbgn;
    if (n > 0) {
      const auto* w = static_cast<const unsigned char*>(blnkcm.words(addrcm.klvbgn + 1, n));
      snap->levels_.assign(w, w + 4 * n);
    }
    snap->kgrbgn_ = addrcm.kgrbgn;
    snap->kgxlst_ = addrcm.kgxlst;
    if (const long np = addrcm.kgxlst - addrcm.kgrbgn; np > 0) {
      const auto* w = static_cast<const unsigned char*>(blnkcm.words(addrcm.kgrbgn + 1, np));
      snap->photo_.assign(w, w + 4 * np);
    }
    snap->kcebgn_ = addrcm.kcebgn;
    snap->kbblst_ = addrcm.kbblst;
    if (const long nl = addrcm.kbblst - addrcm.kcebgn; nl > 0) {
      const auto* w = static_cast<const unsigned char*>(blnkcm.words(addrcm.kcebgn + 1, nl));
      snap->lines_.assign(w, w + 4 * nl);
    }
    evaflg = options;
  }
  // The level blocks and the decay-line sections, which a test may have moved, dropped or
  // overwritten.
  addrcm.klvbgn = snap->klvbgn_;
  addrcm.klvlst = snap->klvlst_;
  if (const long n = snap->klvlst_ - snap->klvbgn_; n > 0)
    std::memcpy(blnkcm.words(snap->klvbgn_ + 1, n), snap->levels_.data(), 4 * n);
  if (const long nl = snap->kbblst_ - snap->kcebgn_; nl > 0)
    std::memcpy(blnkcm.words(snap->kcebgn_ + 1, nl), snap->lines_.data(), 4 * nl);
  // The photoabsorption sections, which a test may have overwritten.
  if (const long np = snap->kgxlst_ - snap->kgrbgn_; np > 0)
    std::memcpy(blnkcm.words(snap->kgrbgn_ + 1, np), snap->photo_.data(), 4 * np);
  // With them their per-nuclide index, which a test may have dropped or rewritten (a test's copy
  // of the record, put back when it ends, may be one taken before the first read); the data-set
  // option and the record of the last use stay the test's own.
  gdrdcm.ltgdrt = snap->gdrdcm_.ltgdrt;
  gdrdcm.ngdrpn = snap->gdrdcm_.ngdrpn;
  gdrdcm.igdrpn = snap->gdrdcm_.igdrpn;
  gdrdcm.egdrth = snap->gdrdcm_.egdrth;
  // The whole giant-dipole record only when the data are gone (its data-set option and the
  // record of its last use otherwise stay the test's own).
  if (!isotop.listrd) gdrdcm = snap->gdrdcm_;
  {
    isotop = snap->isotop_;
    chistp = snap->chistp_;
    cmshpr = snap->cmshpr_;
    evapix = snap->evapix_;
    nuclev = snap->nuclev_;
    evaprd = snap->evaprd_;
    frbkcm = snap->frbkcm_;
    cmdpcm = snap->cmdpcm_;
    mttbjk = snap->mttbjk_;
    nucgid = snap->nucgid_;
    xsepar = snap->xsepar_;
  }
  // The mass formula the read selects when the options leave it open.
  if (evaflg.imssfr <= 0) evaflg.imssfr = snap->imssfr_;
  if (evaflg.jmssfr % 100 <= 0) evaflg.jmssfr += evaflg.imssfr;
}

// A record as the read of the file left it (load_nuclear_data must have run).  A reference:
// some records are too large for a copy on the stack.
template <typename R>
const R& NuclearRecordsOf() {
  const NuclearRecords& s = *nuclear_snapshot();
  if constexpr (std::is_same_v<R, Frbkcm>)
    return s.frbkcm_;
  else if constexpr (std::is_same_v<R, Isotop>)
    return s.isotop_;
  else if constexpr (std::is_same_v<R, Evaprd>)
    return s.evaprd_;
  else if constexpr (std::is_same_v<R, Cmshpr>)
    return s.cmshpr_;
  else if constexpr (std::is_same_v<R, Evapix>)
    return s.evapix_;
  else
    static_assert(sizeof(R) == 0, "record not kept by the snapshot");
}

} // namespace voran::test
