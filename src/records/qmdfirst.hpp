// First calls still to come of the QMD generator's routines that write a version report on their
// first call (some also check or set their constants then): a run clears each once, and a
// test that needs a first call again starts the record afresh.
#pragma once

namespace voran {

struct Qmdfirst {
  bool absorb = true; // also checks the pion-nucleon normalisations
  bool angel = true;
  bool angin = true;
  bool antibb = true;
  bool cmass = true;
  bool comprs = true;
  bool coload = true;
  bool cross2 = true;
  bool cupdat = true;
  bool fndnxt = true;
  bool kmass = true;
  bool lmass = true;
  bool mscstr = true;
  bool paulin = true;
  bool piweg = true;
  bool scattr = true;
  bool spctat = true;
};
inline Qmdfirst qmdfirst;

} // namespace voran
