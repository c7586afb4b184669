// Break-up of a low-mass baryonic string (a diquark and a quark) into one baryon and one meson:
// the admissible baryon and meson families and levels at the string mass, weighted by their
// spin states; the flavours from one new quark pair, weighted by isospin coupling; resonance
// masses; suppression of the two-body channel against the incoming one; and the transverse
// momentum of the pair. Fallbacks: a stored candidate, the pair named by the caller, or a
// Sigma-pion pair; otherwise the event is generated again.
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/resonance_services.hpp"
#include "records/aludat.hpp"
#include "records/bresbk.hpp"
#include "records/ludat1.hpp"
#include "records/parmbl.hpp"
#include "records/qmdchan.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Lightest meson (0 none, 1 pion, 2 kaon, 3 eta) beside a baryon of each family, by class row.
constexpr int kImbout[5][8] = {{1, 1, 2, 2, 0, 2, 0, 0},
                               {2, 2, 3, 1, 2, 1, 2, 0},
                               {2, 2, 1, 1, 2, 1, 2, 0},
                               {0, 0, 2, 2, 1, 2, 1, 2},
                               {0, 0, 0, 0, 2, 0, 2, 1}};
constexpr float kMesonMass[4] = {0, 0.14f, 0.496f, 0.55f};

struct StringClass {
  int isotot, mflt, icho;
  float bound; // mass subtracted from the string mass to bound the meson
};
constexpr StringClass kClass[6] = {{3, 0, 1, 0.94f}, {1, 0, 1, 0.94f}, {0, 1, 2, 0.94f},
                                   {2, 1, 3, 0.94f}, {1, 2, 4, 1.16f}, {0, 3, 5, 1.32f}};

int sgn(int v) { return v < 0 ? -1 : 1; }

} // namespace

void bresdc(int& imany, int iflfb, int iflfa, int ichobr, int nbfix, int& kswi, int ida53,
            int& ida55, int klbol, int klmol, float emstr, float emda, float emdb, int& kfbar,
            int& kfmes, int& kmltba, int& kmltme, int& iflb, int& ifla, int& ifl3, int& kdfr,
            float& embar, float& emmes, float& ptx, float& pty) {
  const Bresbk& bb = bresbk;
  const Aludat& al = aludat;
  const Iounits& io = iounits;
  auto& par = ludat1.par;
  if (ichobr < 1 || ichobr > 6) {
    errex("bresdc: string class out of range");
    return;
  }
  int mbfix = nbfix, klbold = klbol, klmold = klmol;
  float prold;
  if (ida55 < 1) {
    prold = -1;
  } else if (emda + emdb <= emstr) {
    prold = prcms(emstr, emda, emdb);
  } else {
    mbfix = klbold = klmold = ida55 = 0;
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- bresdc-warning:imag.prold", emstr, emda, emdb);
      rt::write_l(io.iou, "-8- ida55,mbfix,klbold,klmold", ida55, mbfix, klbold, klmold,
                  "set to 0");
    }
    prold = 0;
  }
  imany = 0;
  const StringClass& sc = kClass[ichobr - 1];
  const float em2nur = 2.8f + 0.15f * float(sc.mflt);
  int nscod = 0, idnfix = 0, jdnfix = 0;
  if (mbfix > 0) {
    nscod = mbfix / 100;
    mbfix %= 100;
    idnfix = mbfix / 10;
    jdnfix = mbfix % 10;
  } else if (mbfix >= -9 && mbfix <= -5 && emstr < 1.55f) {
    if (mbfix == -5) {
      mbfix = 61, idnfix = 6, jdnfix = 1;
    } else {
      idnfix = jdnfix = 9;
    }
  }

  // Baryon levels admissible beside the lightest partner meson, and the family weights.
  int jentbx[9], jentmx[9];
  float flwwgh[9];
  for (int f = 1; f <= 8; ++f) {
    jentbx[f] = -1;
    if (idnfix == 9) {
      jentbx[f] = 0;
      continue;
    }
    float avail = emstr;
    if (mbfix <= 0) {
      const int e = kImbout[sc.icho - 1][f - 1];
      if (e == 0) continue;
      avail = emstr - kMesonMass[e];
    }
    for (int l = 0; l <= bb.mxbsta(f); ++l) {
      if (bb.embarr(l, f) > avail) break;
      jentbx[f] = l;
    }
  }
  int stamax = 0;
  for (int f = 1; f <= 8; ++f)
    if (jentbx[f] >= 0 && bb.nstatb(jentbx[f], f) > stamax) stamax = bb.nstatb(jentbx[f], f);
  // No baryon family fits beside its lightest meson: the tries fail and the fallbacks below
  // (stored candidate, the caller's pair, a Sigma-pion pair) take over, so this is only noted.
  if (stamax == 0 && io.ioflag) rt::write_l(io.iou, "-8- bresdc:stamax=0, abort");
  stamax *= 3;
  auto& flv = wghblk.flvwgh;
  for (int f = 1; f <= 8; ++f) {
    if (idnfix >= 1 && idnfix <= 8) {
      flv(f) = 0;
      if (f == idnfix && jentbx[f] >= 0) {
        flv(f) = 0.333333f;
        jentbx[f] = 0;
      }
    } else {
      flv(f) = jentbx[f] >= 0 && stamax > 0 ? float(bb.nstatb(jentbx[f], f)) / float(stamax) : 0;
    }
  }
  // Meson levels below the meson bound, and the weights of the flavour classes.
  const float emmam = emstr - sc.bound;
  for (int f = 1; f <= 8; ++f) {
    jentmx[f] = 0;
    if (jdnfix == 9) continue;
    for (int l = 1; l <= bb.mxmsta(f); ++l) {
      if (bb.emmesr(l, f) > emmam) break;
      jentmx[f] = l;
    }
  }
  for (int pair : {2, 6}) {
    const int m = jentmx[pair] > jentmx[pair + 1] ? jentmx[pair] : jentmx[pair + 1];
    jentmx[pair] = jentmx[pair + 1] = m;
  }
  for (int f = 1; f <= 8; ++f) {
    if (jdnfix >= 1 && jdnfix <= 8) {
      flwwgh[f] = 0;
      if (f == jdnfix) {
        flwwgh[f] = 1.0f;
        jentmx[f] = 0;
      }
    } else {
      flwwgh[f] = float(bb.nstatm(jentmx[f], f));
    }
  }
  if (jentmx[2] != jentmx[3] || jentmx[6] != jentmx[7])
    errex("bresdc:different no. of meson states");
  float smax = 0, s4[5];
  for (int j = 1; j <= 4; ++j) {
    s4[j] = flwwgh[j] + flwwgh[j + 4];
    if (s4[j] > smax) smax = s4[j];
  }
  for (int j = 1; j <= 4; ++j) {
    flwwgh[j] = smax > 0 ? s4[j] / smax : 0;
    flwwgh[j + 4] = smax > 0 ? flwwgh[j + 4] / smax : 0;
  }
  // Pseudoscalar mesons from the flavour routine; restored on every return.
  const float par8 = par(8), par9 = par(9);
  par(8) = par(9) = 0;
  auto restore = [&] {
    par(8) = par8;
    par(9) = par9;
  };
  auto draw_pt = [&](bool limit) {
    const float par12 = par(12);
    if (limit) {
      const float p = prcms(emstr, emmes, embar);
      par(12) = std::fmin(par(12), std::sqrt(0.66667f * p * p));
    }
    luptdi(ifla, ptx, pty);
    par(12) = par12;
    const float pt2 = ptx * ptx + pty * pty;
    return std::sqrt(emmes * emmes + pt2) + std::sqrt(embar * embar + pt2) + 0.001f <= emstr;
  };

  int stored = 0; // 2: ground-state pair, 1: full candidate
  bool finished = false;
  for (int round = 1; round <= 2 && !finished; ++round) {
    for (int mtry = 1; mtry <= 800; ++mtry) {
      int mfla = iflfb / 10, mflb = iflfb % 10, mflc = iflfa, mfld = 0;
      kfindb(kswi, mfla, mflb, mflc, mfld, kfbar);
      if (resampling.lresamp) return restore();
      mfld = -mfld;
      ifl3 = mfld, iflb = mflb, ifla = mfla, kdfr = mflc;
      if (std::abs(mfld) == 3 && ranf(0) > 0.3f) continue;
      int scratch = 0;
      luifld(mfla, 0, mfld, scratch, kfmes);
      if (kfmes == 0 || std::abs(kfmes) == 26) continue;
      if (std::abs(mfla) == 3 && kfmes == 24)
        kfmes = 25;
      else if (kfmes == 25)
        kfmes = 24;
      const int ab = std::abs(kfbar), am = std::abs(kfmes);
      const float punis = cgks(al.isosp(ab), al.isosp(am), sc.isotot, sgn(kfbar) * al.isosp3(ab),
                               sgn(kfmes) * al.isosp3(am));
      if (ranf(0) > punis) continue;
      int jdn = idnmes(kfmes);
      if (resampling.lresamp) return restore();
      if (jdn < 1) continue;
      if (jdn > 4) {
        if (io.ioflag)
          rt::write_l(io.iou, "-8- bresdc,iop7=1, unknown meson code", jdn, mfla, mfld);
        jdn -= 4;
        kfmes -= 10 * sgn(kfmes);
      }
      if (ranf(0) > flwwgh[jdn]) continue;
      if (ranf(0) < flwwgh[jdn + 4] / flwwgh[jdn]) {
        jdn += 4;
        kfmes += 10 * sgn(kfmes);
      }
      kmltme = kresm(0, 0, jdn, 0, jentmx[jdn], kfmes, emmes);
      const int idn = idnbar(std::abs(kfbar));
      int lo = 0, hi = 0;
      if (nscod != 0)
        lo = hi = nscod;
      else if (idn >= 1)
        hi = jentbx[idn] > 0 ? jentbx[idn] : 0;
      kmltba = kresb(0, idn, lo, hi, kfbar, embar);
      if (resampling.lresamp) return restore();
      if (stored != 1) {
        float m0 = getms4(0, kfmes, 1, emstr), b0 = getms4(0, kfbar, 1, emstr);
        if (emstr > std::fabs(m0) + std::fabs(b0)) {
          int kb = kfbar, km = kfmes, l0 = 0, l1 = 0, fb = iflb, fa = ifla, f3 = ifl3, kd = kdfr;
          notsto(1, kb, km, l0, l1, fb, fa, f3, kd, b0, m0);
          stored = 2;
        }
      }
      if (emmes + embar + 0.001f > emstr) continue;
      float pr = prcms(emstr, emmes, embar);
      bool two_to_three = false;
      if (mbfix <= 0 && ida55 > 0) {
        const int kfms = kfmes + 100 * kmltme * sgn(kfmes);
        const int kfbr = kfbar + 100 * kmltba * sgn(kfbar);
        int kex = 0, iscons = 0;
        float pr0reg = 0, spower = 0;
        const float rgs = regsup(ida55, kfms, kfbr, klmold, klbold, mfld, kex, pr, prold, emstr,
                                 pr0reg, spower, iscons);
        if (rgs < 1 && ranf(0) > rgs) {
          if (emstr <= em2nur) continue;
          float rgs1 = rgs;
          float pn = 0, po = 0;
          if (emmes + embar < em2nur && emda + emdb < em2nur) {
            pn = prcms(em2nur, emmes, embar);
            po = prcms(em2nur, emda, emdb);
            rgs1 = regsup(-1000, kfms, kfbr, klmold, klbold, mfld, kex, pn, po, em2nur, pr0reg,
                          spower, iscons);
          }
          const float prb2n3 = rgs1 - rgs;
          if (prb2n3 < -0.0001f) {
            if (io.ioflag) {
              rt::write_l(io.iou, "-8- rgs,rgs1=", rgs, rgs1, emstr, pr, prold);
              rt::write_l(io.iou, "-8-", kfms, kfbr, klmold, klbold, mfld, kex, pn, po, em2nur,
                          spower);
            }
            errex_resample("rgs increasing with energy");
            return restore();
          }
          if (!(ranf(0) < prb2n3)) continue;
          two_to_three = true;
        }
      }
      if (mbfix < 0) {
        const int code = -mbfix;
        const int idnjdn = jdn + 10 * idn;
        const bool both = kmltba == 0 && kmltme == 0, meson0 = kmltme == 0;
        bool end = false;
        switch (code) {
        case 5:
          end = both && (idnjdn == 24 || ((idnjdn == 31 || idnjdn == 41) && emstr < 2.5f));
          break;
        case 6: end = both && idnjdn == 24; break;
        case 11: end = both && idnjdn == 21; break;
        case 13: end = meson0 && idnjdn == 21; break;
        case 15: end = (meson0 && idnjdn == 21) || (both && idnjdn == 44); break;
        default: errex("uninitialized mbfi in bresdc");
        }
        if (end) continue;
      }
      if (ida55 == 0 && std::abs(mfld) == 3 && ranf(0) > pssbar(ida55, pr) / 0.3f) continue;
      notsto(1, kfbar, kfmes, kmltba, kmltme, iflb, ifla, ifl3, kdfr, embar, emmes);
      stored = 1;

      // Transverse momentum of the pair.
      bool fits = true;
      bool to30 = false;
      if (ida53 == 0 || mbfix > 0) {
        fits = draw_pt(mbfix > 0);
        if (!fits && mtry > 400)
          for (int again = 1; again <= 49 && !fits; ++again) fits = draw_pt(mbfix > 0);
        if (!fits) continue;
        to30 = mbfix <= 0;
      } else if (ida53 == 1) {
        const float e = emstr;
        float bound = 0.09398283f;
        if (e > 5.0f) {
          const float q = prcms(e, 2.5f, 2.5f);
          bound = std::fmin(q * q * std::exp(-1.2f * std::sqrt(e * e - 25)), 0.09398283f);
        }
        bound = std::fmax(bound, (e / 2) * (e / 2) * std::exp(-1.2f * e));
        const float p = prcms(e, emmes, embar);
        const float ms = emmes + embar;
        const float weight = p * p * std::exp(-1.2f * std::sqrt(e * e - ms * ms));
        if (weight > bound) errex("bresdc: probac>probmx");
        if (ranf(0) > weight / bound) continue;
        to30 = true;
      } else {
        to30 = true;
      }
      if (to30) {
        pr = prcms(emstr, emmes, embar);
        bool ok = false;
        for (int n = 1; n <= 200 && !ok; ++n) ok = draw_pt(true);
        if (!ok) {
          errex_resample("bresdc202: infinite loop?");
          resampling.lresamp = true;
          return restore();
        }
      }
      // Final masses with the mass-dependent width.
      const float pt2 = ptx * ptx + pty * pty;
      if (kmltme > 0) {
        const float a = emstr - std::sqrt(embar * embar + pt2);
        emmes = getms4(kmltme, kfmes, 1, std::sqrt(std::fmax(a * a - pt2, 0.0f)));
        if (emmes < 0) continue;
      }
      if (kmltba > 0) {
        const float a = emstr - std::sqrt(emmes * emmes + pt2);
        embar = getms4(kmltba, kfbar, 1, std::sqrt(std::fmax(a * a - pt2, 0.0f)));
        if (embar < 0) continue;
      }
      restore();
      if (mbfix <= 0 && ida55 > 0 && two_to_three) {
        imany = 1;
        kfbar = 0;
        kfmes = 0;
      }
      return;
    }
    // 800 tries without a pair.
    if (stored != 0) {
      if (io.ioflag) rt::write_l(io.iou, "-8- bresdc102:infinite loop?????", stored);
      notsto(0, kfbar, kfmes, kmltba, kmltme, iflb, ifla, ifl3, kdfr, embar, emmes);
      finished = true;
      break;
    }
    auto dump = [&] {
      if (io.ioflag)
        rt::write_l(io.iou, "-8-", iflfb, iflfa, nbfix, emstr, kswi, ichobr, ida53, ida55, klbol,
                    klmol, prold);
      errex_resample("bresdc102:infinite loop??");
    };
    if (klbold == 0 && kswi == 1) {
      if (ichobr == 3 && emstr > 1.34f) {
        const int n = static_cast<int>(3 * ranf(0)) - 1;
        const int s = sgn(iflfa);
        klbold = s * (44 + n);
        klmold = 17 * s * n - 23 * std::abs(n) + 23;
        if (io.ioflag) rt::write_l(io.iou, "-8- not:", klbold, klmold, n);
      } else {
        dump();
        return restore();
      }
    }
    if (klbold != 0) {
      if (io.ioflag) rt::write_l(io.iou, "-8- bresdc102:infinite loop?????", stored);
      const int s = sgn(iflfa);
      kfbar = s * (std::abs(klbold) % 100);
      kfmes = sgn(klmold) * (std::abs(klmold) % 100);
      const int am = std::abs(kfmes);
      if (am != 23 && am != 24 && am != 25 && am != 34 && am != 35) kfmes *= s;
      bool ok = false;
      for (int n = 1; n <= 200 && !ok; ++n) {
        emmes = getms4(0, kfmes, 1, emstr);
        embar = getms4(0, kfbar, 1, emstr);
        ok = std::fabs(emmes) + std::fabs(embar) < emstr;
      }
      if (!ok) {
        if (io.ioflag)
          rt::write_l(io.iou, "-8-", iflfb, iflfa, ichobr, nbfix, imany, ida53, ida55, klbol, klmol,
                      emstr, emda, emdb);
        errex_resample("bresdc:mmtry abort");
        return restore();
      }
      kdfr = kmltba = kmltme = 0;
      int a = 0, b = 0, c = 0, ksp = 0;
      luiflv(kfbar, a, b, c, ksp);
      iflb = 10 * a + b;
      luiflv(kfmes, a, b, c, ksp);
      if (a * iflb > 0)
        ifla = a, ifl3 = b;
      else
        ifla = b, ifl3 = a;
      finished = true;
      break;
    }
    if (kswi == 2 && round == 1) {
      if (io.ioflag) {
        rt::write_l(io.iou, "-8- bresdc102:infinite loop?????", stored);
        rt::write_l(io.iou, "-8- kswi=2");
      }
      kswi = 1;
      continue;
    }
    dump();
    return restore();
  }
  // Isotropic finish with the stored or fallback pair.
  restore();
  const float p = prcms(emstr, emmes, embar);
  const float r = ranf(0);
  const float pt = p * std::sqrt(std::fmax(1 - r * r, 0.0f));
  const float phi = par(72) * ranf(0);
  ptx = pt * std::cos(phi);
  pty = pt * std::sin(phi);
}

} // namespace voran
