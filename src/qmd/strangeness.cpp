// Strangeness production and exchange channels: identities of the produced particles, the
// energy-dependent parameters of associated and kaon-pair production, the kaon-antikaon pair
// channels of a baryon pair, and strangeness exchange between pion-hyperon and antikaon-nucleon.
#include <cmath>
#include <cstdlib>

#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_xsect.hpp"
#include "qmd/resonance_services.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdch_data.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

void getifo(int ikat, int i, int it, int im, int& itp, int& npd, float& em) {
  const Prtpar& pp = prtpar;
  const Iounits& io = iounits;
  auto wrong_i = [&] {
    if (io.ioflag) rt::write_l(io.iou, "-8-", ikat, i, it, im);
    errex("wrong i in getifo:ikat,i,it,im");
  };
  auto wrong_im = [&] {
    if (io.ioflag) rt::write_l(io.iou, "-8-", ikat, i, it, im);
    errex("wrong im in getifo:ikat,i,it,im");
  };
  switch (ikat) {
  case 1:
    if (i == 1) {
      if (im != -1 && im != 1) return wrong_im();
      itp = (im + 3) / 2, npd = 0, em = pp.emnuc;
    } else if (i == 2) {
      if (im != -3 && im != -1 && im != 1 && im != 3) return wrong_im();
      itp = (im + 9) / 2, npd = 1, em = pp.emdelt;
    } else {
      return wrong_i();
    }
    return;
  case 2:
    switch (i) {
    case 1:
      if (im != 0) return wrong_im();
      itp = 13, npd = 0, em = pp.emlamb;
      return;
    case 2:
      if (im != -2 && im != 0 && im != 2) return wrong_im();
      itp = 15, npd = im / 2;
      em = im < 0 ? pp.emsigm : (im == 0 ? pp.emsig0 : pp.emsigp);
      return;
    case 3:
      if (im != 0) return wrong_im();
      itp = 13, npd = 1, em = 1.405f;
      return;
    case 4:
      if (im != -2 && im != 0 && im != 2) {
        errex("wrong im in getifo");
        return;
      }
      itp = 99, npd = (132 - im) / 2;
      em = im < 0 ? 1.389f : (im == 0 ? 1.384f : 1.383f);
      return;
    default: return wrong_i();
    }
  case 3:
    if (i == 1) {
      if (im != -1 && im != 1) return wrong_im();
      itp = 14, npd = (im + 3) / 2, em = im < 0 ? pp.emka0 : pp.emkap;
    } else if (i == 2) {
      if (im != -1 && im != 1) return wrong_im();
      itp = 99, npd = (57 - im) / 2, em = 0.892f;
    } else {
      return wrong_i();
    }
    return;
  case 4:
    if (i != 1) {
      if (io.ioflag) rt::write_l(io.iou, "-8-", i);
      errex("wrong i in ikat4, getifo,i=");
      return;
    }
    if (im != -1 && im != 1) {
      if (io.ioflag) rt::write_l(io.iou, "-8-", im);
      errex("wrong im in ikat4, getifo,im=");
      return;
    }
    itp = 14, npd = (im - 3) / 2, em = im > 0 ? pp.emka0 : pp.emkap;
    return;
  default: errex("wrong ikat in getifo");
  }
}

void getpar(float srt, float& p1, float& p2, float& p3, float& psf, float& vkkq, float& arat,
            int iy, int ik, float em1, float em2, float em3) {
  const float* par = qmdch_data::pararr; // pararr(n) is par[n - 1]
  int iofset;
  if (ik == 1) {
    iofset = iy <= 2 ? 100 : 700;
  } else if (ik == 2 && iy <= 2) {
    iofset = 400;
  } else {
    p1 = p2 = p3 = psf = 0;
    return;
  }
  const float esum = em1 + em2 + em3;
  if (srt < esum) {
    errex("wrong srt in getpar");
    return;
  }
  const float edif = em1 + em2 - em3;
  const float pmax = 0.5f * std::sqrt((srt * srt - esum * esum) * (srt * srt - edif * edif)) / srt;
  // The kaon-hyperon blocks lie on a momentum grid, the K* and excited-hyperon blocks on an
  // energy grid.
  const bool momentum = iofset == 100;
  const float vmin = momentum ? 0.001f : 2.555f;
  const float dv = momentum ? 0.023f : 0.026f;
  const float v = momentum ? pmax : srt;
  const float fi = (v - vmin) / dv + 1;
  const int i = fi < 1 ? 0 : (fi > 101 ? 101 : static_cast<int>(fi));
  if (i < 1 || i > 100) {
    p1 = p2 = p3 = psf = vkkq = 0;
    return;
  }
  if (i == 100) {
    p1 = par[iofset + 100 - 1];
    p2 = par[iofset + 200 - 1];
    p3 = par[iofset + 300 - 1];
    psf = 0.2882f;
    vkkq = 1.2741f;
    return;
  }
  const float x = v - vmin - float(i - 1) * dv;
  auto at = [&](int j) { return par[j - 1] + (par[j] - par[j - 1]) * x / dv; };
  psf = momentum ? at(i) : 0.0f;
  p1 = at(iofset + i);
  p2 = at(iofset + i + 100);
  p3 = at(iofset + i + 200);
  vkkq = at(1000 + i);
  arat = at(1100 + i);
}

void gpair(int /*icltyp*/, int ityp1, int npid1, float em1, int ityp2, int npid2, float em2,
           int& itp1, int& npd1, float& e1, int& itp2, int& npd2, float& e2, int& itp3, int& npd3,
           float& e3, int& itp4, int& npd4, float& e4, int ikinp, int iflg,
           rt::Vec<float, 99>& sigin, int& k, int& nscop, float srt, float par, float arat) {
  constexpr int mxchan = 99;
  int it1 = 0, im1 = 0, it2 = 0, im2 = 0;
  float cg = 0;
  retcgk(ityp1, npid1, it1, im1, -1, cg);
  retcgk(ityp2, npid2, it2, im2, -1, cg);
  if (resampling.lresamp) return;
  nscop = k;
  for (int j = k + 1; j <= mxchan; ++j) sigin(j) = 0;
  const bool differ = ityp1 != ityp2 || npid1 != npid2;
  int c = k;
  for (int imn = -1; imn <= 1; imn += 2) {
    for (int imk = -1; imk <= 1; imk += 2) {
      for (int role = 1; role <= (differ ? 2 : 1); ++role) {
        // The converted baryon goes to an N Kbar subsystem plus the kaon; the other is kept.
        const int it = role == 1 ? it1 : it2;
        const int im = role == 1 ? im1 : im2;
        const int imy = im - imk;
        const int imkq = imy - imn;
        if (std::abs(imy) > 2 || std::abs(imkq) > 1) continue;
        if (++c > mxchan) {
          errex("gpair: channel list sigin full");
          return;
        }
        getifo(1, 1, 1, imn, itp1, npd1, e1);
        itp2 = role == 1 ? ityp2 : ityp1;
        npd2 = role == 1 ? npid2 : npid1;
        e2 = role == 1 ? em2 : em1;
        getifo(3, 1, 1, imk, itp3, npd3, e3);
        getifo(4, 1, 1, imkq, itp4, npd4, e4);
        if (resampling.lresamp) return;
        if (iflg == 1 && c == ikinp) return;
        sigin(c) = 0;
        if (e1 + e2 + e3 + e4 > srt) continue;
        float s = 0;
        for (int iso = imy == 0 ? 0 : 1; iso <= 1; ++iso) {
          const float w = iso == 0 ? 0.35f * arat : 0.25f;
          s += w * par * cgks(2 * iso, 1, it, imy, imk) * cgks(1, 1, 2 * iso, imn, imkq);
        }
        sigin(c) = differ ? 0.5f * s : s;
      }
    }
  }
  if (iflg == 1) {
    errex("wrong ikinp in gpair");
    return;
  }
  k = c;
}

float piynkb(int i1, int m1, int i2, int m2, int itot, int jnum, float srt, float pin) {
  const Prtpar& pp = prtpar;
  const int inum = std::abs(jnum);
  if (inum < 1 || inum > 4) {
    errex("piynkb: inum out of range");
    return 0;
  }
  bool ok = false;
  switch (inum) {
  case 1: ok = itot == 2 && i2 != 2; break;
  case 2: ok = itot == 0 && i2 != 0; break;
  case 3: ok = itot == 2 && i2 != 0; break;
  case 4: ok = itot == 0 && i2 != 0 && i2 != 2; break;
  }
  if (!ok) return 0;
  const float s = std::fmax(srt, 1.441f);
  const float cgk2 = cgks(i1, i2, itot, m1, m2);
  static constexpr int offset[4] = {2400, 2500, 2600, 3900};
  const auto& t = sigmsx.sigcom;
  const float x = std::log(0.46f + s);
  const int i = static_cast<int>((x - 0.64f) / 0.01f) + 1;
  float value = 0;
  if (i <= 99) {
    const int o = offset[inum - 1];
    const float xi = 0.64f + 0.01f * float(i - 1);
    value = t(o + i) + (x - xi) * (t(o + i + 1) - t(o + i)) / 0.01f;
  }
  if (inum == 4) {
    value *= 2;
  } else if (jnum > 0) {
    // Towards the pion-hyperon side: the ratio of outgoing to incoming phase space.
    if (!(pin > 0)) {
      errex("piynkb: incoming momentum not positive");
      return 0;
    }
    const float emy = inum == 1 ? pp.emlamb : pp.emsig0;
    const float pout = pcmsr(s, emy, pp.empion);
    value *= (pout / pin) * (pout / pin);
  }
  return value * cgk2;
}

} // namespace voran
