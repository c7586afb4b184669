// The decay step of the QMD event loop beyond its dispatch: the event time and its ordering
// check, partner links that are not mutual, strings of pre-hadrons handed to the rope builder,
// and the last-interaction records that the decays leave for the end of the event.
#include <cmath>

#include "qmd/qmd_evolve.hpp"
#include "qmd_decay_support.hpp"

namespace voran::test {
namespace {

using QmdDecayStepTest = QmdDecayTest;

TEST_F(QmdDecayStepTest, EventTimeAndItsOrderingCheck) {
  cluster(1, 0, 40);
  timbl.time = 2.0f;
  timbl.tlstev = 5.0f;
  // A particle that does not advance and decays at its own time decays at the last event.
  place(1, 2, 0, 0.938f);
  rqmdec(1);
  EXPECT_FLOAT_EQ(timbl.tnexev, 5.0f);
  EXPECT_FLOAT_EQ(timbl.dtprop, 3.0f - nlist3.dt);
  // A moving particle: delts from its decay time, the step and its rate; with the ordering
  // check on, an event before the last one is moved up to it.
  parmbl.ida(23) = 0;
  timbl.tlstev = 5.0f;
  place(1, 2, 0, 0.938f);
  bl4.qdot(0, 1) = 0.5f;
  bl4.x(0, 1) = 1.0f;
  bl4.decay(1) = 1.2f;
  rqmdec(1);
  EXPECT_FLOAT_EQ(timbl.tnexev, 5.0f);
  parmbl.ida(23) = 1;
  timbl.tlstev = 5.0f;
  place(1, 2, 0, 0.938f);
  bl4.qdot(0, 1) = 0.5f;
  bl4.x(0, 1) = 1.0f;
  bl4.decay(1) = 1.2f;
  rqmdec(1);
  EXPECT_FLOAT_EQ(timbl.tnexev, 2.0f + (0.2f + nlist3.dt * 0.5f) / 0.5f);
  EXPECT_EQ(timbl.tlstev, timbl.tnexev);
}

TEST_F(QmdDecayStepTest, LinkThatIsNotMutualOnlyRenewsTheDecayTime) {
  cluster(1, 1, 40);
  place(1, 2, 0, 0.938f);
  place(2, 8, 2, 0.77f, 0, 0, 0.3f);
  bl1.itdth(4, 2) = 1; // the proton does not point back
  rqmdec(2);
  EXPECT_EQ(bl1.itdth(4, 2), 0);
  EXPECT_EQ(bl1.ityp(2), 8);
  EXPECT_EQ(bl1.npidec(2), 2);
  EXPECT_GT(bl4.decay(2), 0.0f);
  EXPECT_LT(bl4.decay(2), 1.0e30f);
  EXPECT_EQ(bl1.nrmes(1), 1);
}

TEST_F(QmdDecayStepTest, MutualLinkMergesOnlyABaryonAntibaryonPairOfTheCluster) {
  // Two nucleons linked to each other are no annihilation pair.
  cluster(2, 0, 40);
  place(1, 2, 0, 0.938f);
  place(2, 1, 0, 0.938f);
  bl1.itdth(4, 1) = 2;
  bl1.itdth(4, 2) = -1;
  expect_errex_stop([] { rqmdec(1); }, "rqmdec: bbar-problem with ingoing types");
  // A partner serial number that no slot of the cluster carries.
  cluster(1, 0, 40);
  place(1, 2, 0, 0.938f);
  bl1.itdth(4, 1) = 9;
  bl1.itdth(4, 9) = 1;
  expect_errex_stop([] { rqmdec(1); }, "rqmdec:no ilj found, abort");
}

TEST_F(QmdDecayStepTest, StringOfPreHadronsGetsItsDecayTimes) {
  cluster(1, 3, 40);
  place(1, 2, 0, 0.938f);
  for (int l = 2; l <= 4; ++l) {
    place(l, 8, 2, 0.77f, 0, 0, 0.5f);
    bl1.itdth(1, l) = 2; // label: serial number of the string's first hadron
    bl1.itdth(3, l) = 7;
    bl4.qdot(0, l) = 1.0f;
    bl4.qdot(3, l) = 0.5f;
    bl4.decay(l) = 0.4f;
    bl4.frfp(1, l) = 0.1f;
  }
  rqmdec(3);
  ASSERT_FALSE(resampling.lresamp);
  for (int l = 2; l <= 4; ++l) {
    EXPECT_EQ(bl1.itdth(1, l), 0) << l;
    EXPECT_EQ(bl1.itdth(3, l), 0) << l;
    EXPECT_EQ(bl4.frfp(1, l), 0.0f) << l;
    EXPECT_FLOAT_EQ(bl4.tlast(l), 0.4f) << l;
    EXPECT_FLOAT_EQ(bl4.x(3, l), 0.2f) << l; // moved along its rate to the decay time
    EXPECT_GT(bl4.decay(l), 0.4f) << l;
    EXPECT_LT(bl4.decay(l), 1.0e30f) << l;
  }
  EXPECT_EQ(rop1bk.lstar(1), 2);
  EXPECT_EQ(rop1bk.lende(1), 4);
  // A label that is not the serial number of the segment's first hadron stops the run.
  for (int l = 2; l <= 4; ++l) bl1.itdth(1, l) = 3;
  expect_errex_stop([] { rqmdec(3); }, "rqmdec:ltdt1.ne.ident(lstart)");
}

TEST_F(QmdDecayStepTest, LonePreHadronWithNegativeLabelIsProcessedAlone) {
  cluster(1, 1, 40);
  place(1, 2, 0, 0.938f);
  place(2, 8, 2, 0.77f);
  bl1.itdth(1, 2) = -4;
  // The segment handed to the rope builder is the particle alone, without the partner error
  // (the rope builder itself then needs the string's partons, which this table does not hold).
  resampled([] { rqmdec(2); });
  EXPECT_EQ(rop1bk.lstar(1), 2);
  EXPECT_EQ(rop1bk.lende(1), 2);
  EXPECT_EQ(rop1bk.iroin, 1);
  EXPECT_EQ(errex_log().find("string particle without partner"), std::string::npos);
  // With a positive label it has no partner: an error.
  place(2, 8, 2, 0.77f);
  bl1.itdth(1, 2) = 4;
  expect_errex_stop([] { rqmdec(2); }, "rqmdec: string particle without partner?");
}

TEST_F(QmdDecayStepTest, DecaysLeaveTheirLastInteractionRecords) {
  Kstorbk& k = kstorbk;
  // Mode 3: a Delta(1232)'s products are of kind 7 with their own points and momenta.
  cluster(1, 0, 40);
  place(1, 5, 0, 1.3f, 0, 0, 0.8f);
  bl4.x(1, 1) = 1.5f;
  sveifo(1, 1);
  int lmes = 0, ntag = 0;
  resdec(1, lmes, ntag);
  ASSERT_EQ(lmes, 2);
  // The first product's point is the decay point, the second's lies near it (the later
  // propagation to the end of the step does not change the record).
  const float xd[4] = {0, 1.5f, 0, 0};
  for (int s : {1, 2}) {
    EXPECT_EQ(k.kstor(s, 1), 7) << s;
    for (int j = 1; j <= 4; ++j) EXPECT_NEAR(k.stork(s, j), xd[j - 1], s == 1 ? 0 : 0.6f) << s;
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(k.stork(s, 5 + j), bl4.p(j, s)) << s << j;
  }
  // Mode 4: an excited Delta's products (kind 3) keep the parent's recorded point.
  parmbl.ida(38) = 4;
  cluster(1, 0, 40);
  place(1, 5, -1, 1.5f);
  k.kstor(1, 1) = 1;
  for (int j = 1; j <= 4; ++j) k.stork(1, j) = 10.0f * j;
  sveifo(1, 1);
  resdec(1, lmes, ntag);
  ASSERT_EQ(lmes, 2);
  for (int s : {1, 2}) {
    EXPECT_EQ(k.kstor(s, 1), 3) << s;
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(k.stork(s, j), 10.0f * j) << s << j;
  }
  // A decay through the string package records the parent's code; in the final decays a
  // parent with a width records nothing.
  parmbl.ida(38) = 3;
  cluster(0, 1, 40);
  place(1, 9, 2, 0.77f);
  lddec(1, ntag);
  ASSERT_EQ(bl1.nrmes(1), 2);
  EXPECT_EQ(k.kstor(2, 1), 27);
  EXPECT_GT(k.stork(2, 1), 0.0f); // inside the future light cone of the decay point
  for (int j = 2; j <= 4; ++j) EXPECT_LT(std::abs(k.stork(2, j)), k.stork(2, 1)) << j;
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(k.stork(2, 5 + j), bl4.p(j, 2)) << j;
  bl1.ifndnx = 1;
  bl1.kdt = nlist2.ndt + 1;
  cluster(0, 1, 40);
  place(1, 9, 2, 0.77f);
  lddec(1, ntag);
  ASSERT_EQ(bl1.nrmes(1), 2);
  EXPECT_EQ(k.kstor(2, 1), 0);
}

} // namespace
} // namespace voran::test
