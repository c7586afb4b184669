// The resonance model's tables as the start-up builds them (hadden, rchanv on the fresh hadron
// table and the model's own start values).  The set-up runs once per test program, with hadden's
// first call made afresh whatever an earlier test's start-up did, and every later call puts the
// same tables back, with the hadron table's maps to the model's indices.
#pragma once
#include <memory>

#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/resonance_model.hpp"
#include "particles/particles.hpp"
#include "records/part.hpp"
#include "records/resonance_model.hpp"
#include "support/saved.hpp"

namespace voran::test {

inline void load_resonance_tables() {
  struct Tables {
    Abltis ab;
    Spltcm sp;
    Namsdc nm;
    Reac rc;
    Redver rv;
    Hadflg hf;
    Addhn an;
    Addhp ap;
    Part pt;
  };
  static const std::unique_ptr<Tables> t = [] {
    auto r = std::make_unique<Tables>();
    const Part kept = part;
    reset_particle_tables();
    derive_particle_properties();
    fresh(abltis);
    fresh(spltcm);
    fresh(namsdc);
    fresh(hadflg);
    fresh(addhn);
    fresh(addhp);
    reac = Reac();
    redver = Redver();
    hadden_reset();
    hadden();
    rchanv();
    *r = Tables{abltis, spltcm, namsdc, reac, redver, hadflg, addhn, addhp, part};
    part = kept;
    return r;
  }();
  abltis = t->ab;
  spltcm = t->sp;
  namsdc = t->nm;
  reac = t->rc;
  redver = t->rv;
  hadflg = t->hf;
  addhn = t->an;
  addhp = t->ap;
  for (int k = Part::kHad.lo; k <= Part::kHad.hi; ++k) part.kptoia(k) = t->pt.kptoia(k);
  for (int k = -6; k <= mxpabl; ++k) part.iatokp(k) = t->pt.iatokp(k);
  // The hadron-nucleon cross sections with the pion-nucleon tables, which the cascade's entry
  // reads for the hadrons it takes into a nucleus (START loads them in a run).
  shxini(1);
  pisgrd();
}

// The records load_resonance_tables writes, kept when a test starts and put back when it ends:
// a later test that runs without the model's tables (as a run before START does) finds none.
struct SavedResonanceTables {
  Saved<Abltis> ab{abltis};
  Saved<Spltcm> sp{spltcm};
  Saved<Namsdc> nm{namsdc};
  Saved<Reac> rc{reac};
  Saved<Redver> rv{redver};
  Saved<Hadflg> hf{hadflg};
  Saved<Addhn> an{addhn};
  Saved<Addhp> ap{addhp};
  Saved<Part> pt{part};
};

} // namespace voran::test
