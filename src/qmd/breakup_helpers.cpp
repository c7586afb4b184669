// Helpers of the break-up of a low-mass string into a baryon and a meson: the ground-state
// baryon that a new quark pair and the string's flavours can form, the suppression of a
// two-body final state against the incoming one, the strangeness and spin class of a meson,
// and the one-candidate store of the break-up.
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_run.hpp"
#include "records/aludat.hpp"
#include "records/bresbk.hpp"
#include "records/ludat1.hpp"
#include "records/parmbl.hpp"
#include "records/qmdchan.hpp"
#include "records/qmdrun.hpp"

namespace voran {

namespace {

// Ground-state baryon codes and their families.
constexpr int kIcon[18] = {41, 42, 43, 44, 45, 46, 47, 57, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70};
constexpr int kIwgh[18] = {2, 2, 4, 4, 4, 5, 5, 3, 1, 1, 1, 1, 6, 6, 6, 7, 7, 8};

int sign_of(int v) { return v < 0 ? -1 : 1; }

} // namespace

void kfindb(int kswi, int& ifla, int& iflb, int& iflc, int& ifld, int& kfbar) {
  const int s = ifla < 0 ? -1 : 1;
  const int fa = s * ifla, fb = s * iflb, fc = s * iflc;
  kfbar = 0;
  for (int mtry = 1; mtry <= 1000; ++mtry) {
    int index = static_cast<int>(18 * ranf(0)) + 1;
    if (index > 18) index = 18;
    const int code = kIcon[index - 1];
    int q[3] = {};
    int ksp = 0;
    luiflv(code, q[0], q[1], q[2], ksp);
    const int first = static_cast<int>(3 * ranf(0));
    int nsucc = 0, mes = 0, pair = 0, flag = 0, newf = 0;
    for (int i = first; i <= first + 2; ++i) {
      const int n = i % 3 + 1;
      // Each of the four flavours takes the first still unmatched equal flavour of the baryon.
      const int four[4] = {n, fa, fb, fc};
      bool used[3] = {false, false, false};
      bool matched[4] = {false, false, false, false};
      for (int f = 0; f < 4; ++f)
        for (int b = 0; b < 3; ++b)
          if (!used[b] && q[b] == four[f]) {
            used[b] = matched[f] = true;
            break;
          }
      if (!(used[0] && used[1] && used[2])) continue;
      int left = -1;
      for (int f = 0; f < 4; ++f)
        if (!matched[f]) left = f;
      if (left < 0) {
        errex("garbage in kfindb");
        continue;
      }
      if (kswi == 1) {
        if (left == 0) {
          if (n == 3 && ranf(0) > bresbk.ssbdif) continue;
          mes = n, pair = 10 * fa + fb, flag = 1;
        } else if (left == 1) {
          mes = fa, pair = 10 * fb + fc, flag = 0;
        } else if (left == 2) {
          mes = fb, pair = 10 * fa + fc, flag = 0;
        } else {
          mes = fc, pair = 10 * fa + fb, flag = 0;
        }
      } else {
        if (left != 3) continue;
        mes = fc, pair = 10 * fa + fb, flag = 0;
      }
      ++nsucc;
      newf = n;
    }
    if (nsucc == 0) continue;
    if (ranf(0) > wghblk.flvwgh(kIwgh[index - 1]) * float(nsucc)) continue;
    if (code == 0) errex("kfindb:kfbar=0");
    kfbar = s * code;
    ifla = s * mes;
    iflb = s * pair;
    ifld = s * newf;
    iflc = flag;
    return;
  }
  errex_resample("kfindb abort: mtry.gt.1000");
  kfbar = 0;
}

int imspin(int kfin) {
  int k = std::abs(kfin);
  const int level = k / 100;
  if (k > 100) k %= 100;
  if (k < 1 || k > 70) errex("imspin: kfa out of range");
  int f1 = 0, f2 = 0, f3 = 0, ksp = 0;
  luiflv(sign_of(kfin) * k, f1, f2, f3, ksp);
  if (k == 24 || k == 25) {
    if (level == 0) {
      const float t = ludat1.par(72) / 360 * bresbk.anglmx(0, 1);
      const float c = std::cos(t) - 1.4142135f * std::sin(t);
      float v = 0.3333f * c * c;
      if (k == 25) v = 1 - v;
      const bool strange = ranf(0) > v;
      f1 = strange ? 3 : 1;
      f2 = -f1;
    } else {
      f1 = k == 25 ? 3 : 1;
      f2 = -f1;
    }
  }
  int spin = 0;
  if (level == 0) {
    if (ksp == 0 || ksp == 1)
      spin = ksp;
    else
      errex("imspin: wrong ksp");
  } else {
    spin = level <= 3 ? level + 1 : 9;
  }
  int strange = 0;
  if ((f1 == 3 && f2 == -3) || (f1 == -3 && f2 == 3))
    strange = 30;
  else if (f1 == 3 || f2 == 3)
    strange = 10;
  else if (f1 == -3 || f2 == -3)
    strange = 20;
  return strange + spin;
}

float regsup(int ida55, int kfms, int kfbr, int klmold, int klbold, int mfld, int& kex, float prnew,
             float prold, float /*emstr*/, float& pr0reg, float& spower, int& iscons) {
  if (ida55 != -1000) {
    spower = 0;
    iscons = 0;
    if (ida55 == 0) return 1.0f;
    if (ida55 != 2) errex("regsup: no valid ida55 parametrization");
    if (std::abs(klmold) % 100 >= 40) errex("regsup: wrong klmold");
    const int g = sign_of(kfms) * (std::abs(kfms) % 100);
    const int b = sign_of(kfbr) * (std::abs(kfbr) % 100);
    const int f = (g == 23 || g == 24 || g == 25 || g == 33 || g == 34) ? 1 : sign_of(b);
    const int out = imspin(f * kfms), in = imspin(klmold);
    const int kin = sign_of(klmold) * (std::abs(klmold) % 100);
    const int d = luchge(f * g) - luchge(kin);
    int so = out / 10;
    const int si = in / 10;
    const int co = out % 10, ci = in % 10;
    if ((si + so == 3 && si >= 1 && so >= 1) ||
        (si + so == 2 && (si == 0 || so == 0) && std::abs(d) > 5)) {
      spower = 2.8f, pr0reg = 1.4f, kex = 1;
    } else if (std::abs(d) > 5) {
      spower = 1.8f, pr0reg = 1.4f, kex = 2, iscons = 1;
    } else {
      // The new pair decides whether a hidden-strangeness meson counts as strange.
      if (std::abs(mfld) == 3 && so == 0)
        so = 3;
      else if (std::abs(mfld) != 3 && so == 3)
        so = 0;
      const int w = co + ci;
      if (si == so) {
        pr0reg = 0.8f, kex = 3;
        if (si == 0) {
          const int a = std::abs(f * g), bb = std::abs(klmold) % 100;
          const Aludat& al = aludat;
          const bool isov = al.isosp(a) != 0 || al.isosp(bb) != 0;
          spower = isov && al.mgpar(a) * al.mgpar(bb) != -1 ? 0.0f : 1.0f;
        } else if (si == 3) {
          spower = 2.8f, pr0reg = 1.4f;
        } else {
          spower = w == 0 ? 0.0f : (w == 1 ? 1.0f : 0.5f);
        }
      } else if (si + so == 2 || si + so == 4) {
        pr0reg = 0.8f, kex = 5;
        spower = w == 0 ? 0.6f : (w == 1 ? 1.4000001f : 1.0f);
      } else if (si + so == 3 && (si == 0 || so == 0)) {
        pr0reg = 1.4f, spower = 2.8f, kex = 7;
      } else {
        pr0reg = 0.8f, kex = 8, iscons = 1;
        const int x1 = std::abs(kfbr) % 100, x2 = std::abs(klbold) % 100;
        const int b1 = x1 > x2 ? x1 : x2, b2 = x1 > x2 ? x2 : x1;
        spower = 1.0f;
        if (b2 == 41 || b2 == 42) {
          if (b1 == 57)
            spower = 1.4000001f;
          else if ((b1 >= 43 && b1 <= 45) || (b1 >= 65 && b1 <= 67))
            spower = 0.6f;
        }
      }
    }
    if (prold < 0 || !(prnew > 0)) errex("regsup: abort,wrong prold/new");
  }
  const float den = prold * prnew / (pr0reg * pr0reg) + 1;
  if (!(den > 0)) return 0.0f; // momenta reported as wrong above
  const float x = 1 / den;
  const float r = std::pow(x, spower);
  return iscons == 1 ? 0.5f * r : r;
}

void notsto(int iswi, int& kfbar, int& kfmes, int& kmltba, int& kmltme, int& iflb, int& ifla,
            int& ifl3, int& kdfr, float& embar, float& emmes) {
  static int s_kfbar = 0, s_kfmes = 0, s_kmltba = 0, s_kmltme = 0, s_iflb = 0, s_ifla = 0,
             s_ifl3 = 0, s_kdfr = 0;
  static float s_embar = 0, s_emmes = 0;
  if (iswi != 0) {
    s_kfbar = kfbar, s_kfmes = kfmes, s_kmltba = kmltba, s_kmltme = kmltme, s_iflb = iflb;
    s_ifla = ifla, s_ifl3 = ifl3, s_kdfr = kdfr, s_embar = embar, s_emmes = emmes;
    return;
  }
  if (s_kfbar == 0) errex("notsto-abort");
  kfbar = s_kfbar, kfmes = s_kfmes, kmltba = s_kmltba, kmltme = s_kmltme, iflb = s_iflb;
  ifla = s_ifla, ifl3 = s_ifl3, kdfr = s_kdfr, embar = s_embar, emmes = s_emmes;
  s_kfbar = 0;
}

} // namespace voran
