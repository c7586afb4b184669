// Outgoing masses and identities of an inelastic collision of two QMD hadrons: annihilation of a
// baryon-antibaryon pair, single excitation near threshold, light-cone momentum exchange above
// it with optional single diffraction and sea-quark chains, classification of each mass as
// ground state, resonance level or string, and the redraw of resonance levels; with the
// single-diffraction decision.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "qmd/qmd_xsect.hpp"
#include "qmd/resonance_services.hpp"
#include "records/bresbk.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/qmdfirst.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr float kEdge = 5.1038747f;
constexpr int kMaxTries = 50;

bool nucleon_or_delta(int a) { return a == 41 || a == 42 || (a >= 61 && a <= 64); }

} // namespace

void lmass(int& kdiffr, int itag1, int itag2, int iexpn1, int iexpn2, int& nchain, int ipin,
           float sigt, float sigel, float cme, float pr, float& em1, float& em2, float cmeff,
           int& ityp1, int& ityp2, int iann, int kmult1, int kmult2, int istra1, int istra2,
           int imeso1, int imeso2, int ibry1, int ibry2, int& ltyp1, int& ltyp2, int& iflvch,
           int& idecis, int& npid1, int& npid2, int& ic, float /*pi1sqo*/, float /*pi2sqo*/) {
  if (qmdfirst.lmass) {
    qmdfirst.lmass = false;
    qmd_version_report("module: l m a s s lets hadrons collide        ",
                       "version devo 2.3  -- 23-sep-96   ");
  }
  const Prtpar& c = prtpar;
  const Parmbl& pm = parmbl;
  const Iounits& io = iounits;
  const float ekinmi = c.ekinmi;
  iflvch = 0;
  if (em1 + em2 + ekinmi > cme) {
    ic = 0;
    return;
  }
  const float em1o = em1, em2o = em2;
  // Annihilation of a baryon with an antibaryon.
  if (ibry1 * ibry2 < 0) {
    const float snew = pm.ida(19) != 0 ? 2 * std::sqrt(c.emnuc * c.emnuc + pr * pr) : cme;
    const float sann = sppban(snew);
    const float inel = sigt - sigel;
    if (sann - 2.0f > inel && io.ioflag) {
      rt::write_l(io.iou, "-8-", ityp1, npid1, ityp2, npid2, sigt, sigel, snew);
      rt::write_l(io.iou, "-8-", sann);
      rt::write_l(io.iou, "-8- sigt-sigel.lt.sann in lmass???????");
    }
    const float share = inel > 0 ? sann / inel : 1.0f;
    if (ranf(0) < share) {
      if (pm.ida(49) == 2) {
        ic = 0;
      } else if (pm.ida(19) == 2) {
        float cgk2s = 0;
        for (int j = 0; j <= 2; ++j) {
          int t2 = ityp2, n2 = npid2;
          float cgk2 = 0;
          retcgk(ityp1, npid1, t2, n2, j, cgk2);
          cgk2s += cgk2;
        }
        if (cgk2s > 1.001f) errex("lmass: wrong sum of cgcoefficients");
        ic = ranf(0) > cgk2s ? 0 : -3;
      } else {
        ic = -3;
      }
      return;
    }
  }
  if ((ipin == 0 && ((pm.ida(26) > 0 && cme <= c.snnlim) || (pm.ida(26) == 0 && cme <= kEdge))) ||
      (ibry1 == 1 && ibry2 == 1 && pm.ida(26) == 0 && cme <= kEdge))
    idecis = 0;
  const float srt = nlist2.switch_(6) ? cme : cmeff;
  const float pplus = srt, pminus = srt;
  float epdmin = 0, epmin = 0, em1min = 0, etdmin = 0, etmin = 0, em2min = 0;
  emexc(ltyp1, em1, epdmin, epmin, em1min);
  emexc(ltyp2, em2, etdmin, etmin, em2min);
  if (resampling.lresamp) return;
  const int ltyp1a = std::abs(ltyp1), ltyp2a = std::abs(ltyp2);
  const int ibrod = ibry1 * ibry2;
  const int iresex = (ibrod < 0 || (ibrod > 1 && istra1 + istra2 > 1) ||
                      (ibrod == 0 && (ibry1 != 0) != (ibry2 != 0) && iann == 0))
                         ? 1
                         : 0;
  if (srt <= epmin + etmin) {
    ic = 0;
    return;
  }
  const float pl = pcmsr(srt, epmin, etmin);
  const float e1 = std::sqrt(epmin * epmin + pl * pl), e2 = std::sqrt(etmin * etmin + pl * pl);
  const float p1pl = pl + e1, p1mi = e1 - pl, p2mi = pl + e2, p2pl = e2 - pl;
  int noexc1 = 0, noexc2 = 0;
  float em1new = 0, em2new = 0, prbas = 0;
  if (srt <= etdmin + epdmin) {
    em1new = em1min;
    em2new = em2min;
    prbas = pcmsr(srt, em1min, em2min);
  } else {
    if (iresex == 1) {
      prbas = pcmsr(srt, em1min, em2min);
    } else {
      const float a = srt > epdmin + em2min ? pcmsr(srt, epdmin, em2min) : cvalbk.cvalu0;
      const float b = srt > etdmin + em1min ? pcmsr(srt, etdmin, em1min) : 0.0f;
      prbas = std::max(a, b);
    }
    bool single = false;
    if (kmult1 >= 0 && kmult2 >= 0 && srt > etdmin + epdmin + ekinmi) {
      const float pdfrle = ((etdmin + epdmin) / srt) * ((etdmin + epdmin) / srt);
      if (ranf(0) < pdfrle) {
        if (kmult1 == 0 || kmult2 == 0)
          single = true;
        else
          noexc1 = noexc2 = 2;
      }
    }
    if (single) {
      float embase = 0, emcase = 0;
      bool excite2 = false;
      if (ranf(0) > 0.5f) {
        noexc1 = 1;
        em1new = em1min;
        embase = etdmin;
        emcase = em1min;
        excite2 = true;
      } else {
        noexc2 = 1;
        em2new = em2min;
        embase = epdmin;
        emcase = em2min;
      }
      const float emdase = srt - (emcase + ekinmi);
      if (embase >= emdase) errex("lmass19 abort");
      const float pbase = pcmsr(srt, emcase, embase);
      float emtes = embase;
      for (int mtry = 1;; ++mtry) {
        const float z = ranf(0);
        emtes = std::sqrt(embase * embase + z * (emdase * emdase - embase * embase));
        const float q = pbase > 0 ? pcmsr(srt, emcase, emtes) / pbase : 0.0f;
        if (ranf(0) <= q * q) break;
        if (mtry >= kMaxTries) {
          errex("lmass19:mtry abort");
          if (resampling.lresamp || mtry >= 10 * kMaxTries) break;
        }
      }
      if (excite2)
        em2new = emtes;
      else
        em1new = emtes;
    } else {
      float xplus = 1, xmins = 1;
      if (itag1 != 0 && std::abs(iexpn1) > 10) xplus = cqpfrc(1);
      if (itag2 != 0 && std::abs(iexpn2) > 10) xmins = cqpfrc(1);
      if (pm.ida(22) == 3) {
        int icdl = 0;
        djffra(ityp1, npid1, ityp2, npid2, icdl, istra1, istra2, imeso1, imeso2, ibry1, ibry2, srt,
               em1, em2);
        if (icdl == 1) kdiffr = 1;
        if (icdl == 2) kdiffr = 2;
      }
      bool ok = false;
      for (int ltry = 1; ltry <= kMaxTries && !ok; ++ltry) {
        float p1plus = xplus * p1pl, p2mins = xmins * p2mi;
        const float zprand = ranf(0), zmrand = ranf(0);
        float p1mins = p1mi * std::pow(p2mins / p1mi, zmrand);
        float p2plus = p2pl * std::pow(p1plus / p2pl, zprand);
        p1plus = pplus - p2plus;
        p2mins = pminus - p1mins;
        em1new = std::sqrt(std::max(0.0f, p1plus * p1mins));
        em2new = std::sqrt(std::max(0.0f, p2plus * p2mins));
        if (em1new < epmin || em2new < etmin) continue;
        if (kdiffr == 2) {
          em1new = em1min;
          const float pminw = em1min * em1min / p1plus;
          p2mins += p1mins - pminw;
          p1mins = pminw;
          em2new = std::sqrt(std::max(0.0f, p2plus * p2mins));
          if (em2new < etdmin) continue;
        } else if (kdiffr == 1) {
          em2new = em2min;
          const float pplnw = em2min * em2min / p2mins;
          p1plus += p2plus - pplnw;
          p2plus = pplnw;
          em1new = std::sqrt(std::max(0.0f, p1plus * p1mins));
          if (em1new < epdmin) continue;
        } else if (em1new < epdmin || em2new < etdmin) {
          continue;
        }
        if (em1new + em2new >= srt - ekinmi) continue;
        ok = true;
        if (kdiffr <= 0 && pm.ida(44) == 1) {
          float em1red = 0, em2red = 0;
          chains(nchain, p1plus, p1mins, p2plus, p2mins, epdmin, etdmin, pplus, pminus, em1red,
                 em2red, em1new, em2new, srt);
        }
      }
      if (!ok) {
        em1new = em1min;
        em2new = em2min;
      }
    }
  }
  em1 = em1new;
  em2 = em2new;
  // Classification of each side.
  int npink1 = 0, npink2 = 0, ihad1 = 0, ihad2 = 0, kmuln1 = 0, kmuln2 = 0;
  auto classify = [&](int ltyp, int ltypa, int ibry, float epd, float emmin, float& em, int& ihad,
                      int& kmuln, int& npink) {
    if (nucleon_or_delta(ltypa)) {
      ihad = ltypa <= 42 ? 2 : 1;
      kmuln = 0;
      if (em >= epd) {
        kmuln = mbafnd(ihad, em);
        if (ltyp > 0 && idecis == 0 && kmuln > 0) npink = -100;
      }
    } else {
      ihad = ibry != 0 ? idnbar(ltypa) : idnmes(ltypa);
      kmuln = 0;
      if (em >= epd) {
        if (ihad <= 0) {
          errex(ibry != 0 ? "lmass: ibry/ibar dead end" : "lmass: imes dead end");
          return;
        }
        if (ibry != 0) {
          kmuln = mbafnd(ihad, em);
        } else {
          kmuln = mmefnd(ihad, em);
          if (kmuln == 9999) {
            kmuln = 0;
            em = emmin;
          }
        }
      }
    }
    if (kmuln == -3) kmuln = -1;
  };
  classify(ltyp1, ltyp1a, ibry1, epdmin, em1min, em1, ihad1, kmuln1, npink1);
  classify(ltyp2, ltyp2a, ibry2, etdmin, em2min, em2, ihad2, kmuln2, npink2);
  if (resampling.lresamp) return;
  if ((ibry1 == 2 && itag1 != 0 && kmuln1 >= 0 && em1 < 2.0f) ||
      (ibry2 == 2 && itag2 != 0 && kmuln2 >= 0 && em2 < 2.0f)) {
    em1 = em1o;
    em2 = em2o;
    ic = 0;
    return;
  }
  if (kmuln1 >= 0 && kmuln2 >= 0 && nchain == 0 && kdiffr == 0) {
    const Bresbk& br = bresbk;
    int kmula1 = 0, kmula2 = 0;
    float em1a = 0, em2a = 0;
    bool keep = false;
    auto top = [&](int ihad, int ibry, int noexc, float other) {
      if (ihad < 1 || ihad > 8) return 0;
      int maxw = noexc == 1 ? 0 : (ibry != 0 ? br.mxbsta(ihad) : br.mxmsta(ihad));
      maxw = std::clamp(maxw, 0, 11);
      while (maxw > 0 && srt < (ibry != 0 ? br.embarr(maxw, ihad) : br.emmesr(maxw, ihad)) + other)
        --maxw;
      return maxw;
    };
    auto draw = [&](int ihad, int ibry, int maxw, int ltypa, float& ema) {
      return ibry != 0 ? kresb(0, ihad, 0, maxw, ltypa, ema)
                       : kresm(1, 0, ihad, 0, maxw, ltypa, ema);
    };
    for (int mtry = 1;; ++mtry) {
      kmula1 = draw(ihad1, ibry1, top(ihad1, ibry1, noexc1, em2min), ltyp1a, em1a);
      kmula2 = draw(ihad2, ibry2, top(ihad2, ibry2, noexc2, em1min), ltyp2a, em2a);
      if (resampling.lresamp) return;
      if (mtry > kMaxTries) {
        kmuln1 = kmult1;
        kmuln2 = kmult2;
        em1 = em1o;
        em2 = em2o;
        keep = true;
        break;
      }
      if (iresex == 0 && kmula1 == 0 && kmula2 == 0) continue;
      if (srt <= em1a + em2a) continue;
      const float q = prbas > 0 ? pcmsr(srt, em1a, em2a) / prbas : 0.0f;
      if (ranf(0) > q * q) continue;
      if ((noexc1 == 2 && kmula1 == 0) || (noexc2 == 2 && kmula2 == 0)) continue;
      if (kmula1 > 0) {
        em1a = getmas(kmula1, ltyp1a, 1, srt - em2a);
        if (em1a < 0) continue;
      }
      if (kmula2 > 0) {
        em2a = getmas(kmula2, ltyp2a, 1, srt - em1a);
        if (em2a < 0) continue;
      }
      break;
    }
    if (!keep) {
      if (ltyp1 == ltyp2 && kmult1 != kmult2 && kmula1 == kmula2 && ranf(0) > 0.5f) {
        kmula1 = kmult1;
        kmula2 = kmult2;
        em1a = em1o;
        em2a = em2o;
      }
      kmuln1 = kmula1;
      kmuln2 = kmula2;
      em1 = em1a;
      em2 = em2a;
    }
  }
  oldnew(0, ityp1, npid1, em1, kmuln1, ltyp1);
  oldnew(0, ityp2, npid2, em2, kmuln2, ltyp2);
  npid1 += npink1;
  npid2 += npink2;
}

void djffra(int ityp1, int /*npid1*/, int ityp2, int /*npid2*/, int& icdl, int istra1, int istra2,
            int imeso1, int imeso2, int /*ibry1*/, int /*ibry2*/, float srt, float em1, float em2) {
  const Prtpar& c = prtpar;
  icdl = 0;
  if (std::max(ityp1, ityp2) > 2 && srt < std::max(12.0f, 3 * (em1 + em2))) return;
  const float srtact = srt - 0.15f * static_cast<float>(istra1 + istra2);
  if (srtact < 2.6f) return;
  const float sigsdp = 0.68f * std::log(0.1f * srtact * srtact + 0.6f);
  float sigsd1 = sigsdp, sigsd2 = sigsdp;
  const bool nucleons = (ityp1 == 1 || ityp1 == 2) && (ityp2 == 1 || ityp2 == 2);
  if (!nucleons) {
    auto strange = [](int istra, int imeso) {
      return 1.0f - 0.4f * static_cast<float>(istra) / static_cast<float>(3 - imeso);
    };
    const float sigtp1 = 40 * std::pow(0.6666f, float(imeso1)) * strange(istra1, imeso1);
    const float sigtp2 = 40 * std::pow(0.6666f, float(imeso2)) * strange(istra2, imeso2);
    const float sigt12 = 40 * std::pow(0.6666f, float(imeso1 + imeso2)) * strange(istra1, imeso1) *
                         strange(istra2, imeso2);
    auto elastic = [](float t) { return 0.03952847f * std::pow(t, 1.5f); };
    const float sige12 = elastic(sigt12), sigep1 = elastic(sigtp1), sigep2 = elastic(sigtp2);
    sigsd1 = sigtp1 * sige12 * sigsdp / (40 * sigep1);
    sigsd2 = sigtp2 * sige12 * sigsdp / (40 * sigep2);
  }
  float sigin = 30;
  if (srtact > 4) {
    const float a = (srtact * srtact - 2 * c.emnuc * c.emnuc) / (2 * c.emnuc);
    const float ppr = std::sqrt(std::max(0.0f, a * a - c.emnuc * c.emnuc));
    const float l = std::log(ppr);
    const float st = 219 * std::pow(ppr, -4.23f) + 45.6f + 0.41f * l * l - 3.41f * l;
    const float se = 25.5f * std::pow(ppr, -1.12f) + 11.2f + 0.151f * l * l - 1.62f * l;
    sigin = st - se;
  }
  for (int ntry = 0;; ++ntry) {
    if (ntry > kMaxTries) {
      errex("ntry>50 in diffra");
      // In resampling mode the event is discarded; the retries stop here.
      if (resampling.lresamp || ntry > 10 * kMaxTries) {
        icdl = 0;
        return;
      }
    }
    if (ranf(0) > 0.5f) {
      if (ranf(0) < sigsd1 / sigin)
        icdl = 2;
      else if (ranf(0) < sigsd2 / sigin)
        icdl = 1;
    } else {
      if (ranf(0) < sigsd2 / sigin)
        icdl = 1;
      else if (ranf(0) < sigsd1 / sigin)
        icdl = 2;
    }
    if (icdl == 0) {
      icdl = 3;
      return;
    }
    if (parmbl.ida(46) != 1) return;
    icdl = 0;
  }
}

} // namespace voran
