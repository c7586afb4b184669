// The records of the de-excitation as START leaves them with evaporation on and the gamma
// de-excitation off: particle tables, cleared switches and balance, the build's nuclear data with
// its light-fragment masses and break-up states, Cameron's mass excess set up and the
// evaporation's one-time set-up pending.
#pragma once

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "particles/particles.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/cmshpr.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/evaprd.hpp"
#include "records/frbkcm.hpp"
#include "records/isotop.hpp"
#include "records/nucflg.hpp"
#include "records/parevt.hpp"
#include "support/nuclear_data.hpp"

namespace voran::test {

inline void reset_deexcitation_records() {
  reset_particle_tables();
  parevt = Parevt{};
  parevt.levprt = true;
  parevt.ldeexg = false;
  evaflg = Evaflg{};
  nucflg = Nucflg{};
  clsccm = Clsccm{};
  cmblnc = Cmblnc{};
  load_nuclear_data();
  isotop = NuclearRecordsOf<Isotop>();
  frbkcm = NuclearRecordsOf<Frbkcm>();
  evaprd = NuclearRecordsOf<Evaprd>();
  cmshpr = NuclearRecordsOf<Cmshpr>();
  evapix = NuclearRecordsOf<Evapix>();
  enrg_reset();
  int izz0 = 0;
  enrg(exmsaz(1, 1, false, izz0), exmsaz(1, 0, false, izz0));
  evprtn_reset();
}

} // namespace voran::test
