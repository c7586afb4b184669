// Mass-dependent partial widths of the QMD generator's resonance families (excited nucleons,
// Deltas, cascades and the Omega), the total width of any excited hadron by multiplet and code,
// and the resonance numbers of the excited mesons in the meson-resonance model.
//
// A channel of orbital momentum L and pole branching b has at mass m the weight
//   (p/p_R)^(2L+1) * b * (m_R/m) * 1.2 / (1 + 0.2 (p/p_R)^(2L)),
// p the two-body momentum at m and p_R that at the pole m_R; the total width is the pole width
// times the sum of the weights.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qmd/qmd_decay.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_relham.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "records/aludat.hpp"
#include "records/bresbk.hpp"
#include "records/ludat2.hpp"
#include "records/parmbl.hpp"
#include "records/qmddec.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Excited nucleons: pole mass, width, L and b of channels 0..6.
constexpr float kNucMass[10] = {1.44f, 1.52f, 1.535f, 1.65f, 1.675f,
                                1.68f, 1.70f, 1.71f,  1.72f, 1.99f};
constexpr float kNucWidth[10] = {0.2f,   0.125f, 0.15f, 0.15f, 0.155f,
                                 0.125f, 0.1f,   0.11f, 0.2f,  0.29f};
constexpr int kNucL[10][7] = {{1, 1, 1, 1, 1, 1, 1}, {2, 2, 0, 0, 2, 2, 2}, {0, 0, 2, 0, 0, 0, 0},
                              {0, 0, 2, 0, 0, 0, 0}, {2, 2, 2, 2, 2, 2, 2}, {3, 3, 1, 1, 3, 3, 3},
                              {2, 2, 2, 0, 2, 2, 2}, {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1},
                              {3, 3, 3, 3, 3, 3, 3}};
constexpr float kNucB[10][7] = {{0.2f, 0.5f, 0.15f, 0.15f, 0, 0, 0},
                                {0, 0.55f, 0.25f, 0.2f, 0, 0, 0},
                                {0.05f, 0.4f, 0, 0.05f, 0.5f, 0, 0},
                                {0.08f, 0.6f, 0.05f, 0.175f, 0.015f, 0.08f, 0},
                                {0.014f, 0.375f, 0.575f, 0.025f, 0.01f, 0.001f, 0},
                                {0.15f, 0.6f, 0.125f, 0.125f, 0, 0, 0},
                                {0.379f, 0.1f, 0.379f, 0.1f, 0.04f, 0.002f, 0},
                                {0.09f, 0.15f, 0.1f, 0.2f, 0.25f, 0.15f, 0.06f},
                                {0.1f, 0.15f, 0.1f, 0.53f, 0.035f, 0.05f, 0.035f},
                                {0, 0.05f, 0.4f, 0.43f, 0.07f, 0.03f, 0.02f}};

// Excited Deltas: channels 0..4.
constexpr float kDelMass[9] = {1.60f, 1.62f, 1.70f, 1.90f, 1.905f, 1.91f, 1.92f, 1.93f, 1.95f};
constexpr float kDelWidth[9] = {0.25f, 0.16f, 0.28f, 0.15f, 0.3f, 0.22f, 0.22f, 0.25f, 0.24f};
constexpr int kDelL[9][5] = {{1, 1, 1, 1, 1}, {0, 0, 3, 0, 0}, {3, 3, 0, 3, 3},
                             {0, 0, 0, 3, 0}, {4, 4, 2, 2, 4}, {2, 2, 2, 2, 2},
                             {2, 2, 2, 2, 2}, {3, 3, 3, 3, 3}, {4, 4, 4, 4, 4}};
constexpr float kDelB[9][5] = {{0.15f, 0.35f, 0.45f, 0.05f, 0},      {0.03f, 0.25f, 0.6f, 0.12f, 0},
                               {0, 0.15f, 0.6984f, 0.15f, 0.0016f},  {0.4f, 0.1f, 0.05f, 0.45f, 0},
                               {0.16f, 0.1f, 0.25f, 0.45f, 0.04f},   {0.5f, 0.22f, 0.14f, 0.14f, 0},
                               {0.4f, 0.2f, 0.333f, 0, 0.067f},      {0.19f, 0.15f, 0.36f, 0.3f, 0},
                               {0.13f, 0.55f, 0.26f, 0.053f, 0.007f}};
// Mass of the excited nucleon of the N* + pion channel by Delta resonance.
constexpr float kDelNstar[9] = {1.44f, 1.44f, 1.44f, 1.44f, 1.52f, 1.44f, 1.44f, 1.675f, 1.68f};

// Excited cascades: channels 1..8 by the codes of the baryon and the meson.
constexpr float kCasMass[5] = {1.82f, 1.835f, 1.945f, 2.04f, 2.13f};
constexpr float kCasWidth[5] = {0.025f, 0.076f, 0.084f, 0.059f, 0.052f};
constexpr int kCasBar[8] = {47, 47, 69, 69, 45, 57, 67, 70};
constexpr int kCasMes[8] = {17, 24, 17, 24, 19, 19, 19, 19};
constexpr int kCasL[5][8] = {{0, 0, 2, 2, 0, 0, 2, 2},
                             {2, 2, 0, 0, 2, 2, 0, 0},
                             {3, 3, 1, 1, 3, 3, 1, 1},
                             {2, 2, 2, 2, 2, 2, 2, 2},
                             {3, 3, 2, 2, 3, 3, 2, 2}};
constexpr float kCasB[5][8] = {{0.261f, 0.944f, 0.013f, 0.024f, 0.3f, 0.425f, 0.024f, 0.048f},
                               {0.604f, 0.005f, 0.086f, 1.451f, 0.19f, 0.12f, 1.451f, 2.902f},
                               {0.573f, 0, 0.145f, 1.07f, 0.166f, 0.102f, 0.013f, 2.14f},
                               {0.008f, 0.029f, 0.033f, 0.085f, 0.691f, 0.221f, 0.018f, 0.169f},
                               {0.278f, 0.032f, 0.054f, 0, 0.186f, 0.343f, 0.107f, 0.69f}};

// Excited Omega: channels 1..3.
constexpr int kOmeBar[3] = {47, 69, 70};
constexpr int kOmeMes[3] = {19, 19, 24};
constexpr float kOmeB[3] = {0.928f, 0.072f, 0};

float ipow(float x, int n) {
  float r = 1.0f;
  for (int k = 0; k < n; ++k) r *= x;
  return r;
}

// Weight of one channel at mass em (0 when closed).
float channel_weight(float em, float emres, float embar, float emmes, float prres, int l, float b) {
  if (!(em > embar + emmes)) return 0.0f;
  const float pr = pcmsr(em, embar, emmes);
  const float q = pr / prres;
  const float vfg = (emres / em) * 1.2f / (1.0f + 0.2f * ipow(q, 2 * l));
  return ipow(q, 2 * l + 1) * b * vfg;
}

} // namespace

float dcratn(int i, int j, float em) {
  const Prtpar& pp = prtpar;
  const Iounits& io = iounits;
  if (j < 1 || j > 10) {
    errex("index j out of range in dcratn");
    return 0.0f;
  }
  if (i < 0 || i > 6) {
    errex("index i out of range in dcratn");
    return 0.0f;
  }
  const float bar[7] = {pp.emnuc, pp.emnuc, pp.emdelt, pp.emnuc, pp.emnuc, pp.emlamb, pp.emsigm};
  const float mes[7] = {0.6f, pp.empion, pp.empion, pp.emrho, pp.emeta, pp.emkap, pp.emkap};
  const float emres = kNucMass[j - 1];
  float prob[7], probs = 0.0f;
  for (int c = 0; c <= 6; ++c) {
    float prres = 0.15f;
    if (emres > bar[c] + mes[c]) prres = pcmsr(emres, bar[c], mes[c]);
    if (!(prres >= 0.15f)) prres = 0.15f;
    prob[c] = channel_weight(em, emres, bar[c], mes[c], prres, kNucL[j - 1][c], kNucB[j - 1][c]);
    if (prob[c] < 0.0f) {
      if (io.ioflag) rt::write_l(io.iou, "-8-", em, j, i, prob[c], probs);
      errex("neg. probability in dcratn");
    }
    probs += prob[c];
  }
  gamrbk.gamres = kNucWidth[j - 1] * probs;
  if (!(probs > 0.0f)) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", em, j, i, prob[1], prob[2], prob[3], prob[4], probs);
    errex("probs=0. abort in dcratn");
    return 0.0f;
  }
  return prob[i] / probs;
}

float dcratd(int i, int j, float em) {
  const Prtpar& pp = prtpar;
  const Iounits& io = iounits;
  if (j < 1 || j > 9) {
    if (io.ioflag) rt::write_l(io.iou, "-8- dcratd j=", j);
    errex("index j out of range in dcratd");
    return 0.0f;
  }
  if (i < 0 || i > 4) {
    errex("index i out of range in dcratd");
    return 0.0f;
  }
  const float bar[5] = {kDelNstar[j - 1], pp.emnuc, pp.emdelt, pp.emnuc, pp.emsigm};
  const float mes[5] = {pp.empion, pp.empion, pp.empion, pp.emrho, pp.emkap};
  const float emres = kDelMass[j - 1];
  float prob[5], probs = 0.0f;
  for (int c = 0; c <= 4; ++c) {
    float prres = 0.15f;
    if (emres > bar[c] + mes[c]) prres = pcmsr(emres, bar[c], mes[c]);
    if (!(prres >= 0.15f)) prres = 0.15f;
    prob[c] = channel_weight(em, emres, bar[c], mes[c], prres, kDelL[j - 1][c], kDelB[j - 1][c]);
    if (prob[c] < 0.0f) errex("neg. probability in dcratd");
    probs += prob[c];
  }
  gamrbk.gamres = kDelWidth[j - 1] * probs;
  if (!(probs > 0.0f)) {
    errex("probs=0. abort in dcratd");
    return 0.0f;
  }
  return prob[i] / probs;
}

float dcratc(int i, int j, float em) {
  const Prtpar& pp = prtpar;
  const Iounits& io = iounits;
  const Ludat2& l2 = ludat2;
  if (j < 1 || j > 5) {
    if (io.ioflag) rt::write_l(io.iou, "-8- dcratc j=", j);
    errex("index j out of range in dcratc");
    return 0.0f;
  }
  if (i < 1 || i > 8) {
    errex("index i out of range in dcratc");
    return 0.0f;
  }
  const float emres = kCasMass[j - 1];
  float prob[8], probs = 0.0f;
  for (int c = 0; c < 8; ++c) {
    const float embar = l2.pmas(kCasBar[c]), emmes = l2.pmas(kCasMes[c]);
    // A channel closed at the pole takes the Xi0-pion momentum of the pole.
    const float prres =
        emres > embar + emmes ? pcmsr(emres, embar, emmes) : pcmsr(emres, l2.pmas(46), pp.empion);
    prob[c] = channel_weight(em, emres, embar, emmes, prres, kCasL[j - 1][c], kCasB[j - 1][c]);
    if (prob[c] < 0.0f) errex("neg. probability in dcratc");
    probs += prob[c];
  }
  gamrbk.gamres = kCasWidth[j - 1] * probs;
  if (!(probs > 0.0f)) {
    if (io.ioflag) rt::write_l(io.iou, "-8- em=", em, i, j);
    errex("probs=0. abort in dcratc");
    return 0.0f;
  }
  return prob[i - 1] / probs;
}

float dcrato(int i, int j, float em) {
  const Iounits& io = iounits;
  const Ludat2& l2 = ludat2;
  if (j != 1) {
    if (io.ioflag) rt::write_l(io.iou, "-8- dcrato j=", j);
    errex("index j out of range in dcrato");
    return 0.0f;
  }
  if (i < 1 || i > 3) {
    errex("index i out of range in dcrato");
    return 0.0f;
  }
  constexpr float emres = 2.23f, width = 0.036f;
  float prob[3], probs = 0.0f;
  for (int c = 0; c < 3; ++c) {
    const float embar = l2.pmas(kOmeBar[c]), emmes = l2.pmas(kOmeMes[c]);
    const float prres = emres > embar + emmes ? pcmsr(emres, embar, emmes) : -1.0f;
    prob[c] = channel_weight(em, emres, embar, emmes, prres, 3, kOmeB[c]);
    if (prob[c] < 0.0f) errex("neg. probability in dcrato");
    probs += prob[c];
  }
  gamrbk.gamres = width * probs;
  if (!(probs > 0.0f)) {
    if (io.ioflag) rt::write_l(io.iou, "-8- em=", em, i, j);
    errex("probs=0. abort in dcrato");
    return 0.0f;
  }
  return prob[i - 1] / probs;
}

float widr(int kmult, int npid, float em) {
  if (kmult < 0 || kmult > 11) {
    errex("wrong input in widr: kmult unknown");
    return 0.0f;
  }
  const int npida = std::abs(npid);
  if (kmult == 0) {
    if (npida >= 1 && npida <= 70) return aludat.prtgam(npida);
    errex("wrong input in widr: npida unknown");
    return -99.0f;
  }
  const Bresbk& br = bresbk;
  if (npida == 41 || npida == 42) {
    dcratn(1, kmult, em);
    return gamrbk.gamres;
  }
  if (npida >= 61 && npida <= 64) {
    dcratd(1, kmult, em);
    return gamrbk.gamres;
  }
  if (npida == 57) return br.gambar(kmult, 3);
  if (npida >= 43 && npida <= 45) return br.gambar(kmult, 4);
  if (npida == 46 || npida == 47) {
    if (kmult == 2 || kmult == 3 || kmult == 4 || kmult == 9) {
      dcratc(1, std::min(kmult - 1, 4), em);
      return gamrbk.gamres;
    }
    return br.gambar(kmult, 5);
  }
  if (npida >= 65 && npida <= 67) return br.gambar(kmult, 6);
  if (npida == 68 || npida == 69) {
    if (kmult == 4) {
      dcratc(1, 5, em);
      return gamrbk.gamres;
    }
    return br.gambar(kmult, 7);
  }
  if (npida == 70) return br.gambar(kmult, 8);
  return dcrm(kmult, npid, em);
}

float dcr(int kmult, int kf, float em) {
  const float emc = em;
  return widr(kmult, kf, emc);
}

int idtmes(int kmult, int kf) {
  const int kfa = std::abs(kf);
  // Columns: pion, eta, eta', kaon, rho, omega, phi, K*; 0 where the level does not exist.
  constexpr int table[3][8] = {
      {11, 17, 10, 25, 0, 0, 0, 0}, {13, 18, 20, 22, 34, 12, 20, 24}, {30, 14, 31, 26, 0, 0, 0, 0}};
  int col = -1;
  if (kfa == 17 || kfa == 23)
    col = 0;
  else if (kf == 24)
    col = 1;
  else if (kf == 25)
    col = 2;
  else if (kfa == 18 || kfa == 19)
    col = 3;
  else if (kfa == 27 || kfa == 33)
    col = 4;
  else if (kf == 34)
    col = 5;
  else if (kf == 35)
    col = 6;
  else if (kfa == 28 || kfa == 29)
    col = 7;
  if (kmult < 1 || kmult > 3) {
    errex("dcrm, unknown meson code");
    return 0;
  }
  const int id = col < 0 ? 0 : table[kmult - 1][col];
  if (id == 0) {
    static constexpr const char* text[3] = {
        "dcrm1, unknown meson code", "dcrm2, unknown meson code", "dcrm3, unknown meson code"};
    errex(text[kmult - 1]);
  }
  return id;
}

float dcrm(int kmult, int kf, float em) {
  const int identr = idtmes(kmult, kf);
  if (identr == 0) return 0.0f;
  int k1n = 0, k2n = 0, iclcod = 0, isobre = 0, istrin = 0;
  float resxs = 0, reswav = 0;
  mesres(3, identr, 0, 0, 0, 0, k1n, k2n, iclcod, isobre, istrin, em, resxs, reswav);
  return gamrbk.gamres;
}

} // namespace voran
