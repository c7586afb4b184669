// Fresh cross-section records and caches of the photon/hadron generator, and a collision of two
// particles at one energy with its parameter set loaded.
#pragma once
#include "photohadron/cross_sections.hpp"
#include "photohadron_support.hpp"
#include "records/dtprta.hpp"
#include "records/dtvdmp.hpp"
#include "records/pockin.hpp"
#include "records/pocsec.hpp"
#include "records/pogdat.hpp"
#include "records/pohtab.hpp"
#include "records/point1.hpp"
#include "records/point2.hpp"
#include "records/point3.hpp"
#include "records/point4.hpp"
#include "records/point5.hpp"
#include "records/popcms.hpp"
#include "records/poprob.hpp"
#include "records/posbrn.hpp"
#include "records/potabl.hpp"
#include "records/pozbrn.hpp"
#include <cmath>

namespace voran::test {

inline void reset_cross_sections() {
  pocsec = Pocsec();
  potabl = Potabl();
  poprob = Poprob();
  point1 = Point1();
  point2 = Point2();
  point4 = Point4();
  point5 = Point5();
  posbrn = Posbrn();
  pozbrn = Pozbrn();
  popcms = Popcms();
  pohtab = Pohtab();
  dtprta = Dtprta();
  dtvdmp = Dtvdmp();
  wkt_eikon_forget();
  wkt_prbdis_forget();
}

// Kinematic limits of resolved hard scatterings at sub-collision energy ECM with the cut-off
// pockin.ptwant, as the parton sampler sets them before asking for a scattering.
inline void set_hard_sampling_limits(double ecm) {
  auto& k = pockin;
  k.ah = std::pow(2.0 * k.ptwant / ecm, 2);
  k.alnh = std::log(k.ah);
  k.z1max = k.z2max = 0.0;
  k.z1dif = k.z2dif = -k.alnh;
}

struct CrossSectionTest : PhotohadronTest {
  void SetUp() override {
    reset_cross_sections();
    PhotohadronTest::SetUp();
  }
  // Both sides, the energy, and the parameter set of the pair.
  void collide(int a, int b, double ecm) {
    wkt_setpar(1, a, 0, 0.0);
    wkt_setpar(2, b, 0, 0.0);
    pogcms.ecm = ecm;
    printed([] { wkt_fitpar(1); });
  }
};

} // namespace voran::test
