// Sea chains of inelastic collisions: the number of exchanged chains drawn from the weights of
// the k-fold exchanges, the sea chains cut out of the light-cone momenta of the two leading
// chains, and the light-cone fraction of a leading quark or diquark.
#include <cmath>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "records/ludat1.hpp"
#include "records/luopt1.hpp"
#include "records/parmbl.hpp"
#include "records/qmdchan.hpp"
#include "records/qmdcoll.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

double achain(int k, double srt) {
  if (k < 1) {
    if (iounits.ioflag) rt::write_l(iounits.iou, "-8- k<1 not allowed in a(k)");
    errex("wrong k in achain");
    return 0;
  }
  const double s = srt * srt;
  const double g = std::pow(s, double(0.093f));
  const double x =
      -double(49.29f) * g / (double(12.5661f) * (double(1.07f) + double(0.1f) * std::log(s)));
  double fact = 1;
  for (int i = 2; i <= k; ++i) fact *= i;
  return double(32.86f) * g * std::pow(x, k - 1) / (k * fact);
}

void chains(int& nchain, float& p1plus, float& p1mins, float& p2plus, float& p2mins, float epdmin,
            float etdmin, float pplus, float pminus, float& em1red, float& em2red, float& em1new,
            float& em2new, float srt) {
  constexpr float emscal = 0.8f; // resonance scale of light sea chains (GeV)
  static int ibegin = 0;
  static float gamres = 0;
  const Prtpar& pp = prtpar;
  Seabk& sb = seabk;
  const Iounits& io = iounits;
  if (ibegin == 0) {
    gamres = 2.06f * pcmsr(emscal, pp.empion, pp.empion);
    ibegin = 1;
  }
  nchain = 0;
  if (srt <= epdmin + etdmin + 0.8f || epdmin >= em1new || etdmin >= em2new) return;

  // Weights of the chain numbers from the k-fold exchanges.
  float ak[31];
  for (int k = 1; k <= 30; ++k) ak[k] = static_cast<float>(achain(k, srt));
  float sigma[11] = {};
  float st = 0;
  for (int n = 1; n <= 10; ++n) {
    float nfact = 1;
    for (int i = 2; i <= n; ++i) nfact *= float(i);
    float sum = 0;
    for (int k = n; k <= 30; ++k) {
      float kk = 1; // k!/(k-n)!
      for (int i = k - n + 1; i <= k; ++i) kk *= float(i);
      const float sgn = (n + 1) % 2 == 0 ? 1.0f : -1.0f;
      sum += sgn * (kk / nfact) * ak[k];
    }
    sigma[n] = sum;
    st += sum;
  }
  if (!(st > 0)) return;
  const float z = ranf(0);
  int nstor = 0;
  float c = 0;
  for (int n = 1; n <= 10; ++n) {
    const float cn = c + sigma[n] / st;
    if (c <= z && z < cn) nstor = n;
    c = cn;
  }
  if (nstor < 2) return;

  for (int j = 1; j <= 18; ++j) sb.isea(j) = 0;
  int mtry = 0, nno = 0, nmax = 1;
  float emsum = 0, em1n = em1new, em2n = em2new;
  for (int n = 2; n <= nstor; ++n) {
    int failed = 0;
    for (int kcross = 1; kcross <= 2; ++kcross) {
      const int nact = kcross == 1 ? n - nno - 1 : n - nno + 8;
      bool made = false;
      for (int ltry = 1; ltry <= 50 && !made; ++ltry) {
        float pps = 0, pms = 0;
        bool mark = false;
        // Light-cone momenta of the sea chain, log-uniform above the cuts with the fall-off
        // ((p - x)/(p - low))^5 towards the full momentum.
        for (;;) {
          if (mtry > 20000) {
            errex("chains: mtry abort");
            return;
          }
          const float zp = ranf(0), zm = ranf(0);
          const float pplow = 0.06f * pplus / srt, pmlow = 0.06f * pminus / srt;
          if (p1plus <= pplow || p2mins <= pmlow) {
            mark = true;
            break;
          }
          pps = pplow * std::pow(p1plus / pplow, zp);
          if (ranf(0) > std::pow((p1plus - pps) / (p1plus - pplow), 5.0f)) {
            ++mtry;
            continue;
          }
          pms = pmlow * std::pow(p2mins / pmlow, zm);
          if (ranf(0) > std::pow((p2mins - pms) / (p2mins - pmlow), 5.0f)) {
            ++mtry;
            continue;
          }
          break;
        }
        if (mark) break;
        const float emsch = std::sqrt(pps * pms);
        if (emsch <= 0.28f) continue;
        if (emsch < emscal) {
          const float gamact = 2.06f * pcmsr(emsch, pp.empion, pp.empion);
          const float d = emsch - emscal;
          const float shape = 0.25f * gamres * gamact / (0.25f * gamact * gamact + d * d);
          if (ranf(0) > shape) continue;
        }
        if (!(p2mins - pms > 0) || !(p1plus - pps > 0)) continue;
        const float dpp = p2plus * pms / (p2mins - pms);
        const float dpm = p1mins * pps / (p1plus - pps);
        const float a1 = p1plus - pps - dpp, b1 = p1mins + dpm;
        const float a2 = p2plus + dpp, b2 = p2mins - pms - dpm;
        const float em1nsq = std::fmax(a1, cvalbk.cvalu0) * b1;
        const float em2nsq = std::fmax(b2, cvalbk.cvalu0) * a2;
        if (em1nsq > epdmin * epdmin && em2nsq > etdmin * etdmin) {
          p1plus = a1, p1mins = b1, p2plus = a2, p2mins = b2;
          em1n = std::sqrt(em1nsq);
          em2n = std::sqrt(em2nsq);
          ++nchain;
          emsum += emsch;
          sb.isea(nact) = 1;
          sb.psea(0, nact) = pps;
          sb.psea(3, nact) = pms;
          made = true;
        }
      }
      if (!made) ++failed;
    }
    if (failed == 2) ++nno;
    nmax = n - nno;
  }
  emsum += em1n + em2n;
  if (emsum > srt) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", em1n, em2n, emsum, srt);
    errex("emsum>srt in chains");
    return;
  }
  em1red = std::sqrt(p1plus * p1mins);
  em2red = std::sqrt(p2plus * p2mins);
  if (nmax > 1) {
    // The sea chains travel with their leading chains: merged momenta and fractions of them.
    for (int j = 1; j <= nmax - 1; ++j) {
      if (sb.isea(j) == 1) p1plus += sb.psea(0, j), p1mins += sb.psea(3, j);
      if (sb.isea(j + 9) == 1) p2mins += sb.psea(0, j + 9), p2plus += sb.psea(3, j + 9);
    }
    for (int j = 1; j <= nmax - 1; ++j) {
      sb.psea(0, j) /= p1plus;
      sb.psea(3, j) /= p1mins;
      sb.psea(0, j + 9) /= p2mins;
      sb.psea(3, j + 9) /= p2plus;
    }
    em1n = std::sqrt(p1plus * p1mins);
    em2n = std::sqrt(p2plus * p2mins);
  } else {
    em1n = em1red;
    em2n = em2red;
  }
  if (em1n <= epdmin || em2n <= etdmin) {
    nchain = 0;
    return;
  }
  if (srt - (em1n + em2n) < pp.ekinmi) {
    if (io.ioflag) rt::write_l(io.iou, "-8- chains, no kin.energy", srt, nchain);
    nchain = 0;
    return;
  }
  em1new = em1n;
  em2new = em2n;
  if (em1new + em2new > srt) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", em1new, em2new, srt);
    errex("em1new+em2new>srt in chains");
  }
}

float cqpfrc(int icho) {
  if (icho <= 0) return 1.0f;
  auto& par = ludat1.par;
  const float s51 = par(51), s52 = par(52);
  if (icho == 1) {
    par(51) = par(52) = zdisbk.paraqs;
  } else if (icho == 2) {
    par(51) = zdisbk.paraqq;
    par(52) = zdisbk.paraq;
  }
  float z = 0;
  luzdis(0, 1, 0.0f, z);
  par(51) = s51;
  par(52) = s52;
  return z;
}

} // namespace voran
