// Associated strangeness production in baryon-baryon collisions: the baryon + hyperon + kaon
// channels of a pair by isospin-one exchange between the two baryons.
#include <cmath>
#include <cstdlib>

#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "qmd/qmd_xsect.hpp"
#include "qmd/resonance_services.hpp"
#include "records/qmdcoll.hpp"

namespace voran {

namespace {

constexpr int kItb[3] = {0, 1, 3};       // doubled isospin of nucleon, Delta
constexpr int kIty[5] = {0, 0, 2, 0, 2}; // Lambda, Sigma, Lambda(1405), Sigma(1385)
constexpr int kItk[3] = {0, 1, 1};       // K, K*(892)

// Yield summaries of one channel of value v.
void add_summaries(int iy, int ik, int imy, int nu, float v) {
  Sigsum& g = sigsum;
  if (ik == 1) {
    if (nu == 1) g.vkp += v;
    if (nu == -1) {
      g.vk0 += v;
      g.vknul += v;
    }
  } else {
    // K* shared by its K pi decay.
    const float c1 = cgks(1, 2, 1, 1, nu - 1), c2 = cgks(1, 2, 1, -1, nu + 1);
    if (c1 + c2 > 0) {
      g.vkp += c1 * v / (c1 + c2);
      g.vk0 += c2 * v / (c1 + c2);
      g.vknul += c2 * v / (c1 + c2);
    }
    if (nu == 1) g.vksp += v;
  }
  // Sigma pi decays of the excited hyperons: Lambda-like, Sigma+-like and Sigma- shares.
  auto split = [&](int iso, float w) {
    const float c1 = cgks(2, 2, iso, 0, imy), c2 = cgks(2, 2, iso, 2, imy - 2),
                c3 = cgks(2, 2, iso, -2, imy + 2);
    const float c = c1 + c2 + c3;
    if (c > 0) {
      g.vlam += c1 * w / c;
      g.vsgp += c2 * w / c;
    }
  };
  switch (iy) {
  case 1: g.vlam += v; break;
  case 2:
    if (imy == 0) g.vlam += v;
    if (imy == 2) g.vsgp += v;
    break;
  case 3: split(0, v); break;
  default: g.vlam += 0.9f * v; split(2, 0.1f * v);
  }
  g.vtot += v;
}

} // namespace

void getbb(float srt, rt::Vec<float, 99>& sigma, int& ktot, int ityp1, int ityp2, int npid1,
           int npid2, float /*em1*/, float /*em2*/, int& itp1, int& itp2, int& itp3, int& npd1,
           int& npd2, int& npd3, float& emb, float& emy, float& emk, int iflag, int ikinp,
           float& vkkb, float& arat) {
  Sigsum& g = sigsum;
  vkkb = 0;
  int it1 = 0, im1 = 0, it2 = 0, im2 = 0;
  float dum = 0;
  retcgk(ityp1, npid1, it1, im1, -1, dum);
  retcgk(ityp2, npid2, it2, im2, -1, dum);
  for (int k = ktot + 1; k <= 99; ++k) sigma(k) = 0;
  int kcount = ktot;
  g.vkp = g.vk0 = g.vksp = g.vlam = g.vsgp = g.vtot = 0;
  const bool differ = it1 != it2 || im1 != im2;
  const bool retrieve = iflag == 1;
  // One exchange ordering: hadron a emits the isospin-one object absorbed by hadron b. Returns
  // false when the combination ends (threshold or retrieval).
  bool done = false;
  auto evaluate = [&](int ib, int iy, int ik, int imy, int nu, int im, int mu, int ita, int itb,
                      int imb, int number, float& vals) -> bool {
    const int it = kItb[ib];
    getifo(1, ib, it, im, itp1, npd1, emb);
    getifo(2, iy, kIty[iy], imy, itp2, npd2, emy);
    getifo(3, ik, kItk[ik], nu, itp3, npd3, emk);
    if (retrieve && number == ikinp) {
      g.empar(ikinp, 1) = emb;
      g.empar(ikinp, 2) = emy;
      g.empar(ikinp, 3) = emk;
      g.empar(ikinp, 4) = 0;
      g.itpar(ikinp, 1) = static_cast<float>(itp1);
      g.itpar(ikinp, 2) = static_cast<float>(itp2);
      g.itpar(ikinp, 3) = static_cast<float>(itp3);
      g.itpar(ikinp, 4) = 0;
      g.nppar(ikinp, 1) = static_cast<float>(npd1);
      g.nppar(ikinp, 2) = static_cast<float>(npd2);
      g.nppar(ikinp, 3) = static_cast<float>(npd3);
      g.nppar(ikinp, 4) = 0;
      done = true;
      return false;
    }
    // The energy left above the threshold, from the sum the threshold test uses: summed apart
    // and taken from srt one mass at a time, it could round below 0 just at the threshold and
    // give the channel a negative cross section through the factor 4 q below.
    const float threshold = emb + emy + emk;
    if (threshold > srt) return false;
    const float q = srt - threshold;
    float p1 = 0, p2 = 0, p3 = 0, psf = 0;
    getpar(srt, p1, p2, p3, psf, vkkb, arat, iy, ik, emb, emy, emk);
    arat *= 1.3f;
    vkkb /= 1.3f;
    float v = cgks(it, 2, ita, im, mu);
    float valy = 0;
    const int ity = kIty[iy];
    for (int i = 1; i <= 3; i += 2) {
      float gi = 0;
      if (ity == 0)
        gi = i == 1 ? p1 : 0.0f;
      else if (ity == 2)
        gi = i == 1 ? p2 : p3;
      else
        errex("wrong ity in getbb");
      valy += cgks(itb, 2, i, imb, mu) * cgks(ity, kItk[ik], i, imy, nu) * gi;
    }
    v *= valy;
    if (iy <= 2 && ik == 1)
      v *= psf;
    else if (q < 0.25f && ib == 2)
      v *= 4.0f * q;
    vals = v;
    return true;
  };
  auto room = [&]() {
    if (kcount <= 99) return true;
    errex("getbb: channel list of 99 entries full");
    return false;
  };
  for (int ib = 1; ib <= 2; ++ib) {
    const int it = kItb[ib];
    for (int iy = 1; iy <= 4; ++iy) {
      for (int imy = -kIty[iy]; imy <= kIty[iy]; imy += 2) {
        for (int ik = 1; ik <= 2; ++ik) {
          for (int nu = -kItk[ik]; nu <= kItk[ik]; nu += 2) {
            if (iy > 2 && ik == 2) continue;
            const int im = im1 + im2 - nu - imy;
            int icoin = 0;
            float val1 = 0, vals = 0;
            const int mu1 = nu + imy - im2;
            if (std::abs(im) > it || std::abs(mu1) > 2) {
              icoin = 1;
            } else {
              const bool go =
                  evaluate(ib, iy, ik, imy, nu, im, mu1, it1, it2, im2, kcount + 1, vals);
              if (done) return;
              ++kcount;
              if (!go) continue;
              if (!room()) return;
              sigma(kcount) += vals;
              val1 = sigma(kcount);
            }
            if (differ) {
              const int mu2 = nu + imy - im1;
              bool halve = false;
              if (std::abs(im) > it) {
                if (icoin == 1) continue;
                halve = true;
              } else {
                if (icoin == 1) ++kcount;
                if (std::abs(mu2) > it) {
                  if (icoin == 1) continue;
                  halve = true;
                } else {
                  if (icoin == 1) ++kcount;
                  const bool go =
                      evaluate(ib, iy, ik, imy, nu, im, mu2, it2, it1, im1, kcount, vals);
                  if (done) return;
                  if (!go) {
                    ++kcount;
                    continue;
                  }
                  if (!room()) return;
                  sigma(kcount) += vals;
                  halve = true;
                }
              }
              if (halve && kcount >= 1) {
                if (!room()) return;
                sigma(kcount) *= 0.5f;
                val1 = sigma(kcount);
              }
            } else if (icoin == 1) {
              continue;
            }
            add_summaries(iy, ik, imy, nu, val1);
          }
        }
      }
    }
  }
  ktot = kcount;
}

} // namespace voran
