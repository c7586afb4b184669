// Fixture of the QMD decay tests: fresh generator records, the decay records, the print unit
// and a small particle table of one cluster in which a test places its particles.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_decay.hpp"
#include "qmd/resonance_services.hpp"
#include "qmd_support.hpp"
#include "records/kstorbk.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/qmddec.hpp"
#include "records/qmdxs.hpp"
#include "records/ropes.hpp"

namespace voran::test {

class QmdDecayTest : public QmdTest {
protected:
  void SetUp() override {
    QmdTest::SetUp();
    iounits.iou = kQmdOut;
    gamrbk = Gamrbk();
    dtestb = Dtestb();
    rop1bk = Rop1bk();
    qdfirst = Qdfirst();
    pjbk = Pjbk();
    lujets.nlund = 0;
    ldinit_ = ludat1;
    // The QMD settings of the string package and the Delta constants of the initialisation.
    ludat1.par(77) = 1.0f;
    ludat1.par(78) = 0.4f;
    Prtpar& pp = prtpar;
    pp.const_ = 2.0f * (pp.emnuc + pp.empion + 0.0035f - pp.emdelt) / pp.widdlt;
    pp.const1 = std::atan(pp.const_);
    pp.const2 = pp.pi / 2.0f - pp.const1;
    potblk.pnorm(0) = 1.0f;
    cluster(1, 0, 40);
  }
  void TearDown() override {
    // The decays write the per-serial storage and the string record: leave them clean.
    ludat1 = ldinit_;
    zero_record(kstorbk);
    lujets.nlund = 0;
    QmdTest::TearDown();
  }
  // One cluster of nb baryons and nm mesons in slots 1.., room for size.
  static void cluster(int nb, int nm, int size) {
    Bl1& b = bl1;
    b.kclst = 1;
    b.nrclst = 1;
    b.iofset = 0;
    b.nrbar(1) = nb;
    b.nrmes(1) = nm;
    b.iclusz(1) = size;
    b.nprtcl = nb + nm;
    b.lmax = nb + nm;
    // The free slots of the cluster and those a full cluster opens after it hold nothing.
    for (int l = nb + nm + 1; l <= std::min(ntotma, size + 200); ++l) b.ityp(l) = 0;
  }
  // Particle of type it, sub-code np and mass em with momentum (px, py, pz) in slot l, at the
  // origin, decaying now, not moving along a formation path.
  static void place(int l, int it, int np, float em, float px = 0, float py = 0, float pz = 0,
                    float emkin = -1) {
    Bl1& b = bl1;
    Bl4& r = bl4;
    const float m = emkin > 0 ? emkin : em;
    b.ityp(l) = it;
    b.npidec(l) = np;
    b.issn(l) = l;
    b.lastcl(l) = 0;
    b.ichbig(l) = 0;
    for (int k = 1; k <= 5; ++k) b.itdth(k, l) = 0;
    r.tdtg(l) = 0;
    r.em(l) = em;
    r.p(1, l) = px;
    r.p(2, l) = py;
    r.p(3, l) = pz;
    r.p(0, l) = std::sqrt(m * m + px * px + py * py + pz * pz);
    for (int k = 0; k <= 3; ++k) r.x(k, l) = r.qdot(k, l) = 0;
    r.decay(l) = 0;
    r.tlast(l) = 0;
  }
  // Three times the charge and the baryon number of the particle in slot l.
  static int charge3(int l) {
    int it = bl1.ityp(l), np = bl1.npidec(l), kl = 0;
    transl(-1, it, np, kl);
    return luchge(kl);
  }
  static int baryon(int l) {
    int it = bl1.ityp(l), np = bl1.npidec(l), kl = 0;
    transl(-1, it, np, kl);
    int a = 0, b = 0, c = 0, ksp = 0;
    luiflv(kl, a, b, c, ksp);
    return c > 0 ? 1 : c < 0 ? -1 : 0;
  }
  // Runs f in resampling mode (errex returns) and gives whether it asked for a new event.
  template <typename F>
  static bool resampled(F&& f) {
    parmbl.ida(43) = 0;
    resampling.lresamp = false;
    f();
    const bool r = resampling.lresamp;
    resampling.lresamp = false;
    bl1.ierror = 0;
    parmbl.ida(43) = 1;
    return r;
  }
  // The failure log of the generator so far.
  std::string errex_log() {
    rt::flush_unit(lunqer);
    return slurp("fort.77");
  }
  // The stop through the failure exit and its reason.
  template <typename F>
  void expect_errex_stop(F&& f, const std::string& why) {
    const rt::Stop s = stopped(f);
    EXPECT_NE(s.status, -1) << why;
    EXPECT_NE(slurp("fort.15").find("reason " + why), std::string::npos) << why;
  }
  Ludat1 ldinit_;
};

} // namespace voran::test
