// Single-element media for the radiative processes of muons and charged hadrons (oxygen, iron,
// lead in spare material slots), with the particle tables and the shower's element constants
// they need, and the bremsstrahlung and pair constants reset so that each medium is prepared
// again at its first call.
#pragma once
#include "emshower/zerwyd.hpp"
#include "particles/particles.hpp"
#include "records/brprhv.hpp"
#include "records/dpdxcm.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "support/saved.hpp"
#include "support/shower_records_kept.hpp"

namespace voran::test {

constexpr int kOxygen = 30, kIron = 31, kLead = 32; // material slots of the media

inline void radiation_media() {
  reset_particle_tables();
  derive_particle_properties();
  zerwyd();
  struct Element {
    int m;
    double z, a, rho;
  };
  constexpr Element elements[] = {
      {kOxygen, 8, 16, 0.001429}, {kIron, 26, 55.845, 7.874}, {kLead, 82, 207.2, 11.35}};
  Qvzmat& q = qvzmat;
  Brprhv& b = brprhv;
  for (const Element& e : elements) {
    q.ztar(e.m) = e.z;
    q.zsqtar(e.m) = e.z * e.z;
    q.amss(e.m) = e.a;
    q.rho(e.m) = e.rho;
    q.aocmbm(e.m) = e.rho * 0.60221367 / e.a;
    q.icomp(e.m) = 0;
    q.mssnum(e.m) = 0;
    dpdxcm.rhorfl(e.m) = 1;
    b.cstbre(e.m) = 0;
    b.vcr0br(e.m) = 0;
    b.lhbrem(e.m) = b.lhpair(e.m) = true;
    b.t0brem(e.m) = 0.001;
    b.t0pair(e.m) = 0.0;
  }
  b.iofnbr = 4;
  b.iofcbr = 1;
}

// The records radiation_media() changes, kept when a test starts and put back when it ends: a
// later test would otherwise find radiative losses switched on for materials it never prepared,
// and the shower records of zerwyd without their tables.
struct RadiationMediaKept {
  ShowerRecordsKept shower_;
  Saved<Qvzmat> qvzmat_{qvzmat};
  Saved<Brprhv> brprhv_{brprhv};
  Saved<Dpdxcm> dpdxcm_{dpdxcm};
  Saved<Paprop> paprop_{paprop};
};

} // namespace voran::test
