// A light cascade state for the collision framework: the records a handler and the
// configuration corrections touch, kept and put back around each test, the particle tables, and
// a target slot with one struck nucleon and a short particle list.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "particles/particles.hpp"
#include "records/chnglb.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucpwi.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "records/rm64cm.hpp"
#include "records/tmplev.hpp"
#include "records/tmpnuc.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran::test {

class CollisionFramework : public TempDirTest {
protected:
  Saved<Currpt> c_{currpt};
  Saved<Incpot> i_{incpot};
  Saved<Nucpot> v_{nucpot};
  Saved<Nucgeo> g_{nucgeo};
  Saved<Nucflg> f_{nucflg};
  Saved<Nuclev> l_{nuclev};
  Saved<Nucge2> e2_{nucge2};
  Saved<Nucge3> e3_{nucge3};
  Saved<Nucpwi> pw_{nucpwi};
  Saved<Chnglb> cg_{chnglb};
  Saved<Tmpnuc> tm_{tmpnuc};
  Saved<Tmplev> tl_{tmplev};
  Saved<Nucgii> gi_{nucgii};
  Saved<Parnuc> pn_{parnuc};
  Saved<Resnuc> rs_{resnuc};
  Saved<Rm64cm> rn_{rm64cm};

  void SetUp() override {
    TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    prepare();
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }

  // The starting state of every case.
  static void prepare() {
    // The hole record accumulates over the collisions of a cascade: start it empty.
    fresh(nucgii);
    currpt.iptcur = 2;
    currpt.ichcur = 6;
    // A proton at 0.2 GeV strikes a neutron of shell 3.
    nucge3.kprin = 1;
    nucge3.isfcol = 4;
    nucge3.agepri = 2.5;
    nucge2.ekecon = nucge2.ekewll = 0.2;
    nucge2.pnucco = nucge2.pprwll = 0.64430;
    nucge2.pzproj = nucge2.pprwll;
    nucge2.pcmsbg = 0.3;
    auto& g = nucgeo;
    g.ntargt(2) = 1;
    g.knucij(1, 2) = 8;
    g.isftaj(1, 2) = 3;
    g.ximpcj(1, 2) = 0.5;
    g.yimpcj(1, 2) = -0.25;
    g.zimpcj(1, 2) = 1.5;
    g.ekfimj(1, 2) = 0.03;
    g.ekfpro(2) = 0.032;
    g.iabcou(2) = 1;
    g.amcrea(2) = 0.1;
    nucpot.efabun(1, 2) = -0.008;
    for (int s = 1; s <= 100; ++s) {
      nucpot.rhoeff(s, 1) = 0.08 / s;
      nucpot.rhoeff(s, 2) = 0.09 / s;
    }
    nuclev.nacnuc(1, 2) = 6;
    nuclev.nacnuc(2, 2) = 6;
    nuclev.nprnuc(2) = 3;
    for (int n = 1; n <= 3; ++n) {
      nuclev.iprnuc(n, 2) = 1 + n % 2; // nucleon kind
      nuclev.jprnuc(n, 2) = 2 * n;     // its level
      tmplev.radscb(n, 2) = 1.1 * n;
      tmplev.nmshll(n, 2) = n; // its magic shell
    }
    tmplev.nlevel(2) = 4;
    // Three earlier particles in the list, and one earlier collision.
    parnuc.npnuc = 3;
    for (int k = 1; k <= 3; ++k) fill_entry(k, 1, 0.5 + k, 1.0);
    nucgii.nuscin(2) = 1;
    nucgii.nncexi(1, 2) = 1;
    nucgii.isexin(1, 1, 2) = 2;
    nucgii.agexin(1, 2) = 1.0;
    nucgii.nhlexp(2) = 1;
    nucgii.holexp(1, 2) = 0.011;
    nucgii.inindx = 1;
    nucflg.lftcur = true;
    nucflg.lftcac = false;
    nucflg.lpnncl(2) = false;
    nucflg.iftflg = 0;
    nucflg.fftflg = 1;
    chnglb.lglnow = false;
    tmpnuc = Tmpnuc{};
  }

  // A particle-list entry of code kp with total energy e and age age.
  static void fill_entry(int k, int kp, double e, double age) {
    auto& p = parnuc;
    p.kpnucl(k) = kp;
    p.ennuc(k) = e;
    const double m = part.am(kp);
    p.pnucl(k) = std::sqrt(std::max(0.0, e * e - m * m));
    p.pxnucl(k) = 0.1 * k;
    p.pynucl(k) = -0.05 * k;
    p.pznucl(k) = std::sqrt(std::max(0.0, p.pnucl(k) * p.pnucl(k) - 0.0125 * k * k));
    p.ekfnuc(k) = 0.01 * k;
    p.xstnuc(k) = 0.3 * k;
    p.ystnuc(k) = -0.2 * k;
    p.zstnuc(k) = 0.7 * k;
    p.rstnuc(k) = 0.8 * k;
    p.freepa(k) = 2.0 + k;
    p.crrpan(k) = 0.3 + k;
    p.crrpap(k) = 0.4 + k;
    p.bstnuc(k) = 0.008;
    p.agenuc(k) = age;
    p.taufpa(k) = 0;
    p.slcnuc(k) = 30.0 + k;
    p.rhnucl(k, 1) = 0.07;
    p.rhnucl(k, 2) = 0.08;
    p.krfnuc(k) = 1;
    p.ilinuc(k, 2) = k;
    p.inucts(k, 2) = 2 * k;
    p.isfnuc(k) = 5;
    p.latauf(k) = k % 2 == 0;
    p.kionpr(k) = 0;
    p.krsnce(k) = 0;
  }

  // The exit status of a call that stops the run, and the error unit's lines.
  template <typename F>
  static int stop_status(F f, std::string& err) {
    int status = 0;
    try {
      f();
    } catch (const rt::Stop& s) { status = s.status; }
    rt::close_all_units();
    err = slurp("fort.15");
    return status;
  }
};

} // namespace voran::test
