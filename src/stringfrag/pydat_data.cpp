// Start values of the particle data, decay tables and names of the string-fragmentation
// package, copied from the generated tables (the ratios of the resonances computed from their
// widths replace those of the channel table).
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pydat4.hpp"
#include "stringfrag/pydat_tables.hpp"

namespace voran {

using namespace pydat_tables;

Pydat2::Pydat2() {
  for (int kc = 1; kc <= 100; ++kc) kchg(kc, 4) = kc;
  for (const ParticleRow& r : particle) {
    kchg(r.kc, 1) = r.chg3;
    kchg(r.kc, 2) = r.colour;
    kchg(r.kc, 3) = r.anti;
    kchg(r.kc, 4) = r.kf;
    pmas(r.kc, 1) = r.mass;
    pmas(r.kc, 2) = r.width;
    pmas(r.kc, 3) = r.limit;
    pmas(r.kc, 4) = r.ctau;
  }
  // Flavour mixing of the flavour-diagonal light mesons, two numbers per flavour and multiplet.
  const double mix0[6] = {0.5, 0.25, 0.5, 0.25, 1.0, 0.5};
  const double mixk[6] = {0.5, 0.0, 0.5, 0.0, 1.0, 1.0};
  for (int j = 0; j < 6; ++j) {
    parf(1 + j) = mix0[j];
    for (int m = 1; m <= 5; ++m) parf(10 * m + 1 + j) = mixk[j];
  }
  // Spin-flavour weights of baryon production.
  const double su6a[6] = {0.75, 0.5, 0.0, 0.1667, 0.0833, 0.1667};
  const double su6b[6] = {0.0, 0.0, 1.0, 0.3333, 0.6667, 0.3333};
  for (int j = 0; j < 6; ++j) {
    parf(61 + j) = su6a[j];
    parf(71 + j) = su6b[j];
  }
  // Constituent masses of d, u, s, c, b, and the mass-formula parameters.
  const double cm[5] = {0.325, 0.325, 0.5, 1.6, 5.0};
  for (int j = 0; j < 5; ++j) parf(101 + j) = cm[j];
  parf(112) = 0.11;
  const double mf[6] = {0.16, 0.048, 0.5, 0.45, 0.55, 0.6};
  for (int j = 0; j < 6; ++j) parf(113 + j) = mf[j];
  parf(121) = 0.2;
  parf(122) = 0.1;
  parf(191) = 0.2;
  parf(192) = 0.5;
  const double v[4][4] = {{0.95113, 0.04884, 3e-05, 0.0},
                          {0.04884, 0.9494, 0.00176, 0.0},
                          {3e-05, 0.00176, 0.99821, 0.0},
                          {0.0, 0.0, 0.0, 1.0}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) vckm(i + 1, j + 1) = v[i][j];
}

Pydat3::Pydat3() {
  for (const BlockRow& b : block) {
    mdcy(b.kc, 1) = b.mdcy1;
    mdcy(b.kc, 2) = b.first;
    mdcy(b.kc, 3) = b.count;
  }
  for (int i = 0; i < kChannelRows; ++i) {
    const ChannelRow& c = channel[i];
    mdme(i + 1, 1) = c.on;
    mdme(i + 1, 2) = c.me;
    brat(i + 1) = c.brat;
    for (int j = 0; j < 5; ++j) kfdp(i + 1, j + 1) = c.kfdp[j];
  }
  for (int i = 0; i < kRatioRows; ++i) brat(resonance_ratio[i].idc) = resonance_ratio[i].brat;
}

Pydat4::Pydat4() {
  for (const ParticleRow& r : particle) {
    chaf(r.kc, 1) = r.name;
    chaf(r.kc, 2) = r.aname;
  }
}

} // namespace voran
