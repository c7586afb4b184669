// Coherent sum of two overlapping s-channel meson resonances that share their entrance
// channel: one elastic amplitude from the summed phases (with the background phase of the
// pion-pion entrance) and unitarity-limited inelastic parts.
#include <cmath>

#include "qmd/qmd_medium.hpp"
#include "qmd/qmd_run.hpp"
#include "records/cohebk.hpp"

namespace voran {

// The pair state belongs to the caller's cross-section call: a second resonance met without its
// partner (a class selection that holds only one of the two) starts from a fresh pair instead of
// the phase and strength of an earlier call.
void cohere(CoherePair& pair, int iclcod, int lcha_in, int idtres, float srt, float pr, float emres,
            float gamt, float& sumtsq) {
  Cohebk& cb = cohebk;
  float& delta = pair.delta;
  float& sumtot = pair.sumtot;
  const int lcha = lcha_in < 10 ? lcha_in : 10; // the record holds ten channels
  const float d = srt - emres;
  sumtsq = gamt * gamt / (gamt * gamt / 4 + d * d);
  float gk[11] = {};
  float sum = 0;
  for (int k = 1; k <= lcha && k <= 10; ++k) {
    gk[k] = cb.pchan(k);
    sum += gk[k];
  }
  if (std::fabs(sum - gamt) > 0.0001f) errex("cohere:gamma of channels adds up incorrectly");
  if (sum > 0)
    for (int k = 1; k <= lcha; ++k) cb.pchan(k) /= sum;
  if (idtres != 10 && idtres != 17) {
    errex("cohere should not be called");
    return;
  }
  if (idtres == 10) {
    delta = 0;
    sumtot = 0;
  }
  // Elastic channel: its phase, and the strength seen from the entrance.
  int iel = 0;
  float pchael = 0;
  for (int k = 1; k <= lcha; ++k) {
    if (cb.ncha(k) != iclcod) continue;
    delta += std::atan2(gk[k] / 2, emres - srt);
    pchael = cb.pchan(k);
    cb.pchan(k) = 0;
    sumtsq *= pchael;
    iel = k;
  }
  if (iel == 0) {
    errex("cohere abort:iel=0");
    return;
  }
  // Inelastic part and the inelastic branchings.
  const float t = sumtsq;
  sumtsq = 0;
  for (int k = 1; k <= lcha; ++k) {
    if (k == iel) continue;
    sumtsq += t * cb.pchan(k);
    if (cb.pchan(k) > 0) cb.pchan(k) /= 1 - pchael;
  }
  sumtot += sumtsq;
  if (idtres == 10) return;

  // Background phase of the pion-pion entrance.
  float deltab = 0;
  if (iclcod == 1) {
    if (srt > 0.7f) {
      deltab = srt <= 1.3f ? 1.0471973f : 1.3613565f / srt;
    } else {
      delta = 0;
      deltab = std::atan2(0.5f * 2.06f * pr, 0.801f - srt);
    }
  }
  delta += deltab;
  const float eta2 = 1 - sumtot;
  if (eta2 < 0) {
    errex("cohere abort:eta**2<0");
    return;
  }
  const float eta = std::sqrt(eta2);
  const float re = eta * std::cos(2 * delta) - 1, im = eta * std::sin(2 * delta);
  const float a = re * re + im * im;
  const float u = sumtsq;
  if (u + a > 0) {
    for (int k = 1; k <= lcha; ++k)
      if (k != iel) cb.pchan(k) *= u / (u + a);
    cb.pchan(iel) = a / (u + a);
  }
  sumtsq = u + a;
}

} // namespace voran
