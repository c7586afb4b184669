// Flavour-changing final states of two-body collisions: associated strangeness production and
// kaon-antikaon pair production of baryon pairs (with random ordering and resonance states of
// the excited baryons), the excitation and charge exchange of kaon-nucleon pairs, and the
// eta-nucleon/kaon-Lambda exchange handed on to its own routine.
#include <cmath>
#include <utility>

#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "qmd/qmd_xsect.hpp"
#include "qmd/resonance_services.hpp"
#include "records/parmbl.hpp"
#include "records/qmdfirst.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

bool in_list(int c, std::initializer_list<int> v) {
  for (int x : v)
    if (x == c) return true;
  return false;
}

bool baryon_pair(int c) {
  return (c >= 1 && c <= 21) || (c >= 46 && c <= 51) || (c >= 55 && c <= 61) || c == 65 || c == 66;
}

// Resonance state of an outgoing Delta or N* at its mass, in the branch-class form when it is
// to be treated as a string.
void give_state(int ityp, int& npid, float em) {
  const Prtpar& pp = prtpar;
  if (ityp <= 2) return;
  if (ityp >= 3 && ityp <= 6 && em > pp.emmnd2)
    npid = -mbafnd(1, em);
  else if ((ityp == 10 || ityp == 11) && em > pp.emmnn2)
    npid = -mbafnd(2, em);
  if (npid < 0 && jets(ityp, npid, em, 0)) npid -= 1000;
}

} // namespace

void kmass(float s, float pr, float& em1, float& em2, float& em3, float& em4, int& ityp1,
           int& ityp2, int& ityp3, int& ityp4, int ichank, int& npid1, int& npid2, int& npid3,
           int& npid4, int& ic, int icltyp, int& nop, int nscop, int nonstr) {
  static rt::Vec<float, 99> sigstr{};
  if (qmdfirst.kmass) {
    qmd_version_report("k m a s s treats flavor changing channels",
                       "version devo 2.4  -- 30-jan-98");
    qmdfirst.kmass = false;
  }
  const Prtpar& pp = prtpar;
  if (s < em1 + em2 + pp.ekinmi) {
    ic = 0;
    return;
  }
  const int t1s = ityp1, t2s = ityp2, n1s = npid1, n2s = npid2;
  const float e1s = em1, e2s = em2;
  auto refuse = [&] {
    ityp1 = t1s, ityp2 = t2s, npid1 = n1s, npid2 = n2s, em1 = e1s, em2 = e2s;
    ic = 0;
  };
  nop = 2;
  int j1 = 0, m1 = 0, j2 = 0, m2 = 0;
  float cg = 0;
  retcgk(ityp1, npid1, j1, m1, -1, cg);
  retcgk(ityp2, npid2, j2, m2, -1, cg);
  if (resampling.lresamp) return;

  if (baryon_pair(icltyp)) {
    if (ic <= nscop) {
      int ktot = 0, itp1 = 0, itp2 = 0, itp3 = 0, npd1 = 0, npd2 = 0, npd3 = 0;
      float emb = 0, emy = 0, emk = 0, vkkb = 0, arat = 0;
      getbb(s, sigstr, ktot, ityp1, ityp2, npid1, npid2, em1, em2, itp1, itp2, itp3, npd1, npd2,
            npd3, emb, emy, emk, 1, ic - nonstr, vkkb, arat);
      if (resampling.lresamp) return;
      ityp1 = itp1, npid1 = npd1, em1 = emb;
      ityp2 = itp2, npid2 = npd2, em2 = emy;
      ityp3 = itp3, npid3 = npd3, em3 = emk;
      ityp4 = 0, npid4 = 0, em4 = 0;
      nop = 3;
    } else if (ic < ichank) {
      int k = nscop, nscop_out = 0;
      const int t1 = ityp1, t2 = ityp2, n1 = npid1, n2 = npid2;
      const float f1 = em1, f2 = em2;
      gpair(icltyp, t1, n1, f1, t2, n2, f2, ityp1, npid1, em1, ityp2, npid2, em2, ityp3, npid3, em3,
            ityp4, npid4, em4, ic, 1, sigstr, k, nscop_out, s, 0.0f, 0.0f);
      if (resampling.lresamp) return;
      nop = 4;
    } else {
      errex("wrong ic in kmass bb");
      return;
    }
    if (em1 + em2 + em3 + em4 + pp.ekinmi >= s) {
      nop = 2;
      return refuse();
    }
    if (ranf(0) < 0.5f) {
      std::swap(em1, em2);
      std::swap(ityp1, ityp2);
      std::swap(npid1, npid2);
    }
    if (ranf(0) < 0.5f && nop == 4) {
      std::swap(em3, em4);
      std::swap(ityp3, ityp4);
      std::swap(npid3, npid4);
    }
    if (nop == 3) {
      if (ityp1 >= 3 && ityp1 <= 6) npid1 = 1;
      if (ityp2 >= 3 && ityp2 <= 6) npid2 = 1;
    }
    give_state(ityp1, npid1, em1);
    if (resampling.lresamp) return;
    give_state(ityp2, npid2, em2);
    return;
  }
  if (in_list(icltyp, {67, 68, 76, 77, 104})) {
    enlk(icltyp, ityp1, npid1, ityp2, npid2, em1, em2, s, pr, ic);
    if (resampling.lresamp) return;
    if (ic != 0) return;
    return refuse();
  }
  if (in_list(icltyp, {85, 86, 87, 112, 113, 114})) return refuse();
  if (icltyp != 92 && icltyp != 93) {
    errex("wrong icltyp in kmass");
    return;
  }
  // Kaon-nucleon pairs, handled with the nucleon in slot 1.
  const bool exch = ityp2 <= 2;
  if (exch) {
    std::swap(em1, em2);
    std::swap(ityp1, ityp2);
    std::swap(npid1, npid2);
    std::swap(j1, j2);
    std::swap(m1, m2);
  }
  auto unswap = [&] {
    if (!exch) return;
    std::swap(em1, em2);
    std::swap(ityp1, ityp2);
    std::swap(npid1, npid2);
  };
  if (npid2 < 0) return refuse(); // an antikaon
  const int icn = ic - nonstr;
  const int kn = npid2; // kaon sub-code: 1 K0, 2 K+
  if (m1 + m2 != 0) {
    if (icn < 1 || icn > 3) {
      rt::write_l(8, "wrong icn in kmass");
      return refuse();
    }
    bool stays = true;
    if (icn != 2) stays = ranf(0) >= 0.5f;
    const int tdelta = stays ? kn + 3 : 3 * kn;
    const int kstar = stays ? 30 - kn : 27 + kn;
    if (icn == 1 || icn == 3) { ityp1 = tdelta, npid1 = 1, em1 = pp.emdelt; }
    if (icn == 1) {
      if (!stays) {
        npid2 = 3 - kn;
        em2 = npid2 == 1 ? pp.emka0 : pp.emkap;
      }
    } else {
      ityp2 = 99, npid2 = kstar, em2 = getmas(0, kstar, 1, -1.0f);
    }
  } else {
    if (icn != 1) {
      rt::write_l(8, "wrong icn in kmass");
      return refuse();
    }
    if (kn == 1) { // K0 p -> n K+
      ityp1 = 1, npid1 = 0, em1 = pp.emnuc;
      ityp2 = 14, npid2 = 2, em2 = pp.emkap;
    } else if (kn == 2) { // K+ n -> p K0
      ityp1 = 2, npid1 = 0, em1 = pp.emnuc;
      ityp2 = 14, npid2 = 1, em2 = pp.emka0;
    } else {
      errex("wrong npid in kmass -");
      return;
    }
  }
  if (em1 + em2 + pp.ekinmi > s) {
    unswap();
    return refuse();
  }
  unswap();
}

} // namespace voran
