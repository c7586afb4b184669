// Strangeness channels of the QMD generator: identities of produced strange particles, the
// parameters of associated and pair production, the kaon-antikaon pair channels of baryon
// pairs with their isospin weights, strangeness exchange, and the flavour-changing final
// states of baryon and kaon-nucleon pairs.
#include <cmath>
#include <tuple>

#include "qmd/qmd_ident.hpp"
#include "qmd/resonance_services.hpp"
#include "qmd_channels_support.hpp"
#include "records/potblk.hpp"
#include "records/qmdch_data.hpp"

namespace voran::test {
namespace {

using StrangenessTest = ChannelTest;

TEST_F(StrangenessTest, IdentitiesOfTheProducedParticles) {
  struct Case {
    int ikat, i, im, itp, npd;
    float em;
  };
  const Case cases[] = {
      {1, 1, -1, 1, 0, 0.938f},  {1, 1, 1, 2, 0, 0.938f},   {1, 2, -3, 3, 1, 1.232f},
      {1, 2, 3, 6, 1, 1.232f},   {2, 1, 0, 13, 0, 1.116f},  {2, 2, -2, 15, -1, 1.197f},
      {2, 2, 2, 15, 1, 1.189f},  {2, 3, 0, 13, 1, 1.405f},  {2, 4, -2, 99, 67, 1.389f},
      {2, 4, 0, 99, 66, 1.384f}, {2, 4, 2, 99, 65, 1.383f}, {3, 1, -1, 14, 1, 0.498f},
      {3, 1, 1, 14, 2, 0.494f},  {3, 2, 1, 99, 28, 0.892f}, {3, 2, -1, 99, 29, 0.892f},
      {4, 1, 1, 14, -1, 0.498f}, {4, 1, -1, 14, -2, 0.494f}};
  for (const Case& c : cases) {
    int itp = 0, npd = 0;
    float em = 0;
    getifo(c.ikat, c.i, 0, c.im, itp, npd, em);
    EXPECT_EQ(itp, c.itp) << c.ikat << " " << c.i << " " << c.im;
    EXPECT_EQ(npd, c.npd) << c.ikat << " " << c.i << " " << c.im;
    EXPECT_FLOAT_EQ(em, c.em);
  }
  for (const auto& [ikat, i, im, why] :
       {std::tuple{5, 1, 0, "wrong ikat in getifo"}, std::tuple{2, 5, 0, "wrong i in getifo"},
        std::tuple{1, 1, 3, "wrong im in getifo"}, std::tuple{4, 2, 1, "wrong i in ikat4"},
        std::tuple{2, 4, 1, "wrong im in getifo"}}) {
    const auto s = stopped([&] {
      int a = 0, b = 0;
      float e = 0;
      getifo(ikat, i, 0, im, a, b, e);
    });
    EXPECT_NE(s.status, -1);
    EXPECT_NE(slurp("fort.15").find(why), std::string::npos) << why;
  }
}

TEST_F(StrangenessTest, ParametersOfAssociatedProduction) {
  const float* par = qmdch_data::pararr;
  float p1 = -1, p2 = -1, p3 = -1, psf = -1, vkkq = 7, arat = 7;
  // Kaon with a Lambda on the momentum grid: at grid point 21 the given values.
  const float mb = 0.938f, my = 1.116f, mk = 0.494f, pmax = 0.001f + 0.023f * 20;
  // srt with exactly that largest kaon momentum.
  const float a = mb + my + mk, b = mb + my - mk;
  // c.m. energy at which the largest kaon momentum is p.
  auto energy = [a, b](float p) {
    float srt = a + p;
    for (int it = 0; it < 200; ++it) {
      const float f = 0.5f * std::sqrt((srt * srt - a * a) * (srt * srt - b * b)) / srt;
      srt += (p - f) * 0.5f;
    }
    return srt;
  };
  const float srt = energy(pmax);
  getpar(srt, p1, p2, p3, psf, vkkq, arat, 1, 1, mb, my, mk);
  EXPECT_NEAR(psf, 0.0836f, 2e-4f);
  EXPECT_NEAR(p1, 0.9651f, 2e-3f);
  EXPECT_NEAR(p2, 0.2971f, 1e-3f);
  // Excited hyperons with a kaon: blocks 8-10 are zero (and the pair tables at 3 GeV too).
  getpar(3.0f, p1, p2, p3, psf, vkkq, arat, 3, 1, mb, 1.405f, mk);
  for (float v : {p1, p2, p3, psf, vkkq, arat}) EXPECT_FLOAT_EQ(v, 0.0f);
  // A K* with an excited hyperon: nothing but the four parameters, vkkq and arat kept.
  vkkq = 7, arat = 7;
  getpar(3.0f, p1, p2, p3, psf, vkkq, arat, 3, 2, mb, 1.405f, 0.892f);
  for (float v : {p1, p2, p3, psf}) EXPECT_FLOAT_EQ(v, 0.0f);
  EXPECT_FLOAT_EQ(vkkq, 7.0f);
  EXPECT_FLOAT_EQ(arat, 7.0f);
  // At the end of the momentum grid the last values; beyond it zeros.
  getpar(energy(2.29f), p1, p2, p3, psf, vkkq, arat, 1, 1, mb, my, mk);
  EXPECT_FLOAT_EQ(p1, par[199]);
  EXPECT_FLOAT_EQ(p1, 3.3284f);
  EXPECT_FLOAT_EQ(psf, 0.2882f);
  EXPECT_FLOAT_EQ(vkkq, 1.2741f);
  getpar(9.0f, p1, p2, p3, psf, vkkq, arat, 1, 1, mb, my, mk);
  EXPECT_FLOAT_EQ(p1, 0.0f);
  EXPECT_FLOAT_EQ(vkkq, 0.0f);
  EXPECT_NE(stopped([&] { getpar(2.0f, p1, p2, p3, psf, vkkq, arat, 1, 1, mb, my, mk); }).status,
            -1);
  EXPECT_NE(slurp("fort.15").find("wrong srt in getpar"), std::string::npos);
}

TEST_F(StrangenessTest, ParameterTablesKeepTheGivenValuesAndTheirZeros) {
  const float* par = qmdch_data::pararr;
  auto at = [par](int block, int i) { return par[100 * (block - 1) + i - 1]; };
  EXPECT_FLOAT_EQ(at(1, 2), 0.001f);
  EXPECT_FLOAT_EQ(at(1, 100), 0.2882f);
  EXPECT_FLOAT_EQ(at(2, 41), 1.4127f);
  EXPECT_FLOAT_EQ(at(3, 81), 1.5588f);
  EXPECT_FLOAT_EQ(at(4, 51), 1.0188f);
  EXPECT_FLOAT_EQ(at(5, 13), 0.0011f);
  EXPECT_FLOAT_EQ(at(7, 52), 0.0006f);
  EXPECT_FLOAT_EQ(at(11, 29), 0.0021f);
  EXPECT_FLOAT_EQ(at(12, 46), 0.0034f);
  EXPECT_FLOAT_EQ(at(12, 100), 0.9161f);
  for (int i = 1; i <= 100; ++i) {
    EXPECT_FLOAT_EQ(at(6, i), 0.0f);
    for (int b = 8; b <= 10; ++b) EXPECT_FLOAT_EQ(at(b, i), 0.0f);
    if (i <= 12) { EXPECT_FLOAT_EQ(at(5, i), 0.0f); }
    if (i <= 51) { EXPECT_FLOAT_EQ(at(7, i), 0.0f); }
    if (i <= 28) { EXPECT_FLOAT_EQ(at(11, i), 0.0f); }
    if (i <= 45) { EXPECT_FLOAT_EQ(at(12, i), 0.0f); }
    if (i > 1) {
      EXPECT_GE(at(12, i), at(12, i - 1)); // monotone between the given points
    }
  }
}

struct Channel {
  int t1, n1, t2, n2, t3, n3, t4, n4;
  float sig;
};
std::vector<Channel> pairs_of(int ty1, int np1, float m1, int ty2, int np2, float m2, float srt,
                              float par, float arat, int k0 = 0) {
  rt::Vec<float, 99> sig{};
  int k = k0, nscop = -1;
  int a[8] = {};
  float e[4] = {};
  gpair(0, ty1, np1, m1, ty2, np2, m2, a[0], a[1], e[0], a[2], a[3], e[1], a[4], a[5], e[2], a[6],
        a[7], e[3], 0, 0, sig, k, nscop, srt, par, arat);
  EXPECT_EQ(nscop, k0);
  std::vector<Channel> out;
  for (int c = k0 + 1; c <= k; ++c) {
    rt::Vec<float, 99> s2{};
    int kk = k0, ns = 0;
    gpair(0, ty1, np1, m1, ty2, np2, m2, a[0], a[1], e[0], a[2], a[3], e[1], a[4], a[5], e[2], a[6],
          a[7], e[3], c, 1, s2, kk, ns, srt, par, arat);
    out.push_back({a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], sig(c)});
  }
  return out;
}

TEST_F(StrangenessTest, ProtonPairsMakeThreeKaonPairChannelsInOrder) {
  const float par = 2.0f, arat = 0.6f, srt = 3.5f;
  const auto ch = pairs_of(2, 0, 0.938f, 2, 0, 0.938f, srt, par, arat, 5);
  ASSERT_EQ(ch.size(), 3u);
  // n K+ anti-K0, p K0 anti-K0, p K+ K-, the other proton kept.
  const int want[3][4] = {{1, 2, 2, -1}, {2, 1, 1, -1}, {2, 2, 2, -2}};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(ch[c].t1, want[c][0]);
    EXPECT_EQ(ch[c].t2, 2);
    EXPECT_EQ(ch[c].t3, 14);
    EXPECT_EQ(ch[c].n3, want[c][2]);
    EXPECT_EQ(ch[c].n4, want[c][3]);
    // Charge 2 and strangeness 0 in every channel.
    const int q = (ch[c].t1 == 2) + 1 + (ch[c].n3 == 2) - (ch[c].n4 == -2);
    EXPECT_EQ(q, 2);
  }
  const float w0 = 0.35f * arat, w1 = 0.25f;
  EXPECT_NEAR(ch[0].sig, w0 * par * 0.5f + w1 * par / 3 * 0.5f, 1e-5f);
  EXPECT_NEAR(ch[1].sig, w1 * par * 2.0f / 3, 1e-5f);
  EXPECT_NEAR(ch[2].sig, w0 * par * 0.5f + w1 * par / 3 * 0.5f, 1e-5f);
}

TEST_F(StrangenessTest, UnlikePairsTryBothRolesAtHalfWeightAndClosedChannelsKeepTheirNumber) {
  const auto pn = pairs_of(2, 0, 0.938f, 1, 0, 0.938f, 3.5f, 1.0f, 0.5f);
  ASSERT_EQ(pn.size(), 6u);
  float sum = 0;
  for (const Channel& c : pn) sum += c.sig;
  // Each role sums to the strength times its isospin weights; halved per role.
  const auto pp = pairs_of(2, 0, 0.938f, 2, 0, 0.938f, 3.5f, 1.0f, 0.5f);
  const auto nn = pairs_of(1, 0, 0.938f, 1, 0, 0.938f, 3.5f, 1.0f, 0.5f);
  float spp = 0, snn = 0;
  for (const Channel& c : pp) spp += c.sig;
  for (const Channel& c : nn) snn += c.sig;
  EXPECT_NEAR(sum, 0.5f * (spp + snn), 1e-5f);
  // Below threshold: counted, zero.
  const auto low = pairs_of(2, 0, 0.938f, 2, 0, 0.938f, 2.8f, 1.0f, 0.5f);
  ASSERT_EQ(low.size(), 3u);
  for (const Channel& c : low) EXPECT_FLOAT_EQ(c.sig, 0.0f);
  // A Delta++ converted: only the isospin-1 subsystem (no imy = 0 combination survives).
  const auto dpp = pairs_of(6, 1, 1.232f, 6, 1, 1.232f, 4.0f, 1.0f, 0.5f);
  for (const Channel& c : dpp) EXPECT_GE(c.sig, 0.0f);
  EXPECT_NE(stopped([] {
              rt::Vec<float, 99> s{};
              int k = 0, ns = 0, a = 0;
              float e = 0;
              gpair(0, 2, 0, 0.938f, 2, 0, 0.938f, a, a, e, a, a, e, a, a, e, a, a, e, 9, 1, s, k,
                    ns, 3.5f, 1.0f, 0.5f);
            }).status,
            -1);
  EXPECT_NE(slurp("fort.15").find("wrong ikinp in gpair"), std::string::npos);
}

TEST_F(StrangenessTest, ExchangeCrossSectionsByChannelAndDirection) {
  // Below 1.441 GeV the value at 1.441; channel 4 ignores the sign.
  EXPECT_FLOAT_EQ(piynkb(1, 1, 1, -1, 0, 4, 1.2f, 0.2f), piynkb(1, 1, 1, -1, 0, 4, 1.441f, 0.2f));
  EXPECT_FLOAT_EQ(piynkb(1, 1, 1, -1, 0, 4, 1.8f, 0.2f), piynkb(1, 1, 1, -1, 0, -4, 1.8f, 0.9f));
  // Channel 4 is twice the table at ln(0.46 + s) times the isospin weight.
  const float s = 1.8f, x = std::log(0.46f + s);
  const int i = static_cast<int>((x - 0.64f) / 0.01f) + 1;
  const float t =
      sigmsx.sigcom(3900 + i) +
      (x - 0.64f - 0.01f * (i - 1)) * (sigmsx.sigcom(3901 + i) - sigmsx.sigcom(3900 + i)) / 0.01f;
  EXPECT_NEAR(piynkb(1, 1, 1, -1, 0, 4, s, 0.2f), 2 * t * cgks(1, 1, 0, 1, -1), 1e-4f);
  // The pion-hyperon direction carries the ratio of squared momenta.
  const float pin = 0.3f;
  const float back = piynkb(1, 1, 1, -1, 2, -1, s, pin);
  const float pout = pcmsr(s, prtpar.emlamb, prtpar.empion);
  EXPECT_NEAR(piynkb(1, 1, 1, -1, 2, 1, s, pin), back * (pout / pin) * (pout / pin), 1e-4f);
  // Selections that fail.
  EXPECT_FLOAT_EQ(piynkb(2, 0, 2, 0, 2, 1, s, pin), 0.0f);
  EXPECT_FLOAT_EQ(piynkb(2, 0, 0, 0, 0, 2, s, pin), 0.0f);
  EXPECT_NE(stopped([] { piynkb(1, 1, 1, 1, 0, 5, 2.0f, 0.3f); }).status, -1);
  EXPECT_NE(slurp("fort.15").find("piynkb: inum out of range"), std::string::npos);
}

struct Km {
  int t[4];
  int n[4];
  float m[4];
  int ic, nop;
};
Km kmass_of(int t1, int n1, float m1, int t2, int n2, float m2, float s, int ic, int nonstr,
            int nscop, int ichank) {
  Km k{{t1, t2, 0, 0}, {n1, n2, 0, 0}, {m1, m2, 0, 0}, ic, 0};
  const float pr = s > m1 + m2 ? pcmsr(s, m1, m2) : 0.0f;
  kmass(s, pr, k.m[0], k.m[1], k.m[2], k.m[3], k.t[0], k.t[1], k.t[2], k.t[3], ichank, k.n[0],
        k.n[1], k.n[2], k.n[3], k.ic, ictype(t1, t2), k.nop, nscop, nonstr);
  return k;
}

TEST_F(StrangenessTest, KaonProtonExcitesADeltaWithTheKaonChargeKeptOrPassed) {
  const int n = 4000;
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    const Km k = kmass_of(2, 0, 0.938f, 14, 2, 0.494f, 2.5f, 3, 2, 0, 0);
    ASSERT_EQ(k.ic, 3);
    if (k.t[0] == 5) {
      ++kept;
      EXPECT_EQ(k.n[1], 2);
      EXPECT_FLOAT_EQ(k.m[1], 0.494f);
    } else {
      EXPECT_EQ(k.t[0], 6);
      EXPECT_EQ(k.n[1], 1);
      EXPECT_FLOAT_EQ(k.m[1], prtpar.emka0);
    }
    EXPECT_EQ(k.n[0], 1);
    EXPECT_FLOAT_EQ(k.m[0], prtpar.emdelt);
  }
  expect_binomial(kept, n, 0.5);
  // The order of the slots stays: a kaon in slot 1 keeps its place.
  const Km r = kmass_of(14, 1, 0.498f, 1, 0, 0.938f, 2.5f, 4, 2, 0, 0); // K0 n -> n K*0
  EXPECT_EQ(r.t[0], 99);
  EXPECT_EQ(r.n[0], 29);
  EXPECT_EQ(r.t[1], 1);
}

TEST_F(StrangenessTest, ChargeExchangeRefusalsAndClosedPairs) {
  const Km a = kmass_of(14, 2, 0.494f, 1, 0, 0.938f, 2.0f, 3, 2, 0, 0); // K+ n -> p K0
  EXPECT_EQ(a.t[0], 14);
  EXPECT_EQ(a.n[0], 1);
  EXPECT_EQ(a.t[1], 2);
  // An antikaon with a nucleon, a pion with a Lambda: refused, the pair as it came.
  for (const Km& k : {kmass_of(14, -2, 0.494f, 2, 0, 0.938f, 2.0f, 3, 2, 0, 0),
                      kmass_of(8, 0, 0.138f, 13, 0, 1.116f, 2.0f, 3, 2, 0, 0)}) {
    EXPECT_EQ(k.ic, 0);
    EXPECT_EQ(k.nop, 2);
  }
  const Km b = kmass_of(8, 0, 0.138f, 13, 0, 1.116f, 2.0f, 3, 2, 0, 0);
  EXPECT_EQ(b.t[0], 8);
  EXPECT_EQ(b.t[1], 13);
  // Too little energy at entry.
  EXPECT_EQ(kmass_of(2, 0, 0.938f, 14, 2, 0.494f, 1.432f, 3, 2, 0, 0).ic, 0);
}

TEST_F(StrangenessTest, KeptExcitedNucleonGetsAStateAtItsMassAndClosedExchangesRestoreThePair) {
  // p N*+ -> N N*+ K Kbar: the kept N* keeps its mass and gets a state drawn at it.
  for (int k = 0; k < 200; ++k) {
    const Km r = kmass_of(11, -1005, 1.6f, 2, 0, 0.938f, 4.0f, 3, 2, 2, 9);
    ASSERT_EQ(r.nop, 4);
    const int slot = r.t[0] == 11 ? 0 : (r.t[1] == 11 ? 1 : -1);
    if (slot < 0) continue; // the N* was the converted particle
    EXPECT_FLOAT_EQ(r.m[slot], 1.6f);
    const int n = r.n[slot];
    EXPECT_TRUE((n <= -1 && n >= -10) || n == 3 || n == -1010) << n;
  }
  // An eta-nucleon exchange the tables close: the pair comes back as it was.
  const Km e = kmass_of(12, 0, 0.55f, 2, 0, 0.938f, 2.0f, 3, 2, 0, 0);
  EXPECT_EQ(e.ic, 0);
  EXPECT_EQ(e.t[0], 12);
  EXPECT_EQ(e.t[1], 2);
  EXPECT_FLOAT_EQ(e.m[0], 0.55f);
}

TEST_F(StrangenessTest, PairProductionShufflesBothPairsAndKeepsTheCharge) {
  // p p: channels 3 (nscop = 2) .. 5, ichank 6.
  const int n = 2000;
  int nfirst = 0, kfirst = 0;
  for (int i = 0; i < n; ++i) {
    const Km k = kmass_of(2, 0, 0.938f, 2, 0, 0.938f, 3.5f, 3, 2, 2, 6); // n K+ anti-K0 p
    ASSERT_EQ(k.ic, 3);
    ASSERT_EQ(k.nop, 4);
    nfirst += k.t[0] == 1;
    kfirst += k.n[2] == 2;
    EXPECT_EQ((k.t[0] == 2) + (k.t[1] == 2) + (k.n[2] == 2) + (k.n[3] == 2), 2);
    EXPECT_LT(k.m[0] + k.m[1] + k.m[2] + k.m[3], 3.5f);
  }
  expect_binomial(nfirst, n, 0.5);
  expect_binomial(kfirst, n, 0.5);
  // Masses plus the minimum kinetic energy at the energy: refused.
  const float edge = 0.938f + 0.938f + 0.494f + 0.498f + 0.001f;
  const Km r = kmass_of(2, 0, 0.938f, 2, 0, 0.938f, edge, 3, 2, 2, 6);
  EXPECT_EQ(r.ic, 0);
  EXPECT_EQ(r.t[0], 2);
  EXPECT_EQ(r.t[1], 2);
  EXPECT_NE(stopped([] { kmass_of(2, 0, 0.938f, 2, 0, 0.938f, 3.5f, 6, 2, 2, 6); }).status, -1);
  EXPECT_NE(slurp("fort.15").find("wrong ic in kmass bb"), std::string::npos);
}

} // namespace
} // namespace voran::test
