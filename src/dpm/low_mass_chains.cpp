// Low-mass chains: a chain too light to fragment becomes the lightest hadron or the resonance of
// its flavours, or is rejected.
#include <cmath>

#include "dpm/chains.hpp"
#include "dpm/hadron_codes.hpp"
#include "records/dtflg1.hpp"
#include "records/dtpart.hpp"
#include "records/dtq2id.hpp"
#include "records/dtqvza.hpp"
#include "records/dtrejc.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

// Classifies mass amx against the lighter hadron (mass alo, index ilo) and the heavier one
// (ahi, ihi): a chain up to 0.3 GeV above the heavier one becomes it, between the two the
// lighter one; below the lighter one accepted tells whether it is kept as the lighter one.
bool classify(double amx, double alo, int ilo, double ahi, int ihi, bool accepted_low, int& idr,
              int& idxr, double& amn, int& counter) {
  if (amx >= ahi) {
    if (amx < ahi + 0.3) {
      idr = 1;
      idxr = ihi;
      amn = ahi;
    }
    return true;
  }
  if (amx >= alo) {
    idr = -1;
    idxr = ilo;
    amn = alo;
    return true;
  }
  if (!accepted_low) return false;
  ++counter;
  idr = -1;
  idxr = ilo;
  amn = alo;
  return true;
}

} // namespace

void dt_ch2res(int if1, int if2, int if3, int if4, int& idr, int& idxr, double am, double& amn,
               int imode, int& irej) {
  const int mode = std::abs(imode);
  if (mode < 1 || mode > 3) {
    if (dtqvza.lpri > 4)
      rt::write(dtqvza.lout, "(1X,A,I4,A,/,A)", "CH2RES: MODE ", mode, " not supported!",
                "        program stopped");
    rt::stop_error(rt::format("(A,I4,A)", "CH2RES: MODE ", mode, " not supported!"));
  }
  irej = 0;
  idr = 0;
  idxr = 0;
  amn = am;
  double amx = am;
  if (amx <= 0.0) {
    if (mode == 1) amx = 0.1;
    if (mode == 2) amx = 0.7;
  }
  int jf[4] = {0, 0, 0, 0};
  int nf = 0;
  for (int f : {if1, if2, if3, if4})
    if (f != 0) jf[nf++] = f;
  bool ok = true;
  if (nf <= mode) {
    if (dtqvza.lpri > 4)
      rt::write(dtqvza.lout,
                "(1X,'CH2RES: inconsistent input flavors in MODE ',                  I4,' IF1 = "
                "',I4,' IF2 = ',I4,' IF3 = ',I4,' IF4 = ',I4)",
                mode, if1, if2, if3, if4);
    ok = false;
  } else if (mode == 1) {
    // Two flavours: the positive one is the quark. Indices outside 1..6 have no hadron.
    const int ifq = jf[1] > 0 ? jf[1] : jf[0];
    const int ifaq = std::abs(jf[1] > 0 ? jf[0] : jf[1]);
    if (ifq < 1 || ifq > 6 || ifaq < 1 || ifaq > 6) {
      ok = false;
    } else {
      const int ips = dtq2id.imps(ifaq, ifq), iv = dtq2id.imve(ifaq, ifq);
      if (ips < 1 || ips > 210 || iv < 1 || iv > 210) {
        ok = false;
      } else {
        const double amps = dtpart.aam(ips), amv = dtpart.aam(iv);
        const bool low = imode <= 0 ? amx >= 0.8 * amps
                                    : !(dtflg1.iresrj == 1 || amx < 0.1);
        ok = classify(amx, amps, ips, amv, iv, low, idr, idxr, amn, dtrejc.lomres);
      }
    }
  } else if (mode == 2) {
    int jb8 = 0, jb10 = 0;
    dt_dbklas(jf[0], jf[1], jf[2], jb8, jb10);
    if (jb8 < 1 || jb8 > 210 || jb10 < 1 || jb10 > 210) {
      ok = false;
    } else {
      const double am8 = dtpart.aam(jb8), am10 = dtpart.aam(jb10);
      const bool low = imode <= 0 ? amx >= 0.8 * am8 : (dtflg1.iresrj != 1 && amx >= 0.7);
      ok = classify(amx, am8, jb8, am10, jb10, low, idr, idxr, amn, dtrejc.lobres);
    }
  } else {
    ok = amx >= 2.5;
  }
  if (ok) return;
  if (dtflg1.ioulev(1) > 0 && imode > 0 && dtqvza.lpri > 4)
    rt::write_l(dtqvza.lout, "rejected 1 in CH2RES", imode);
  irej = 1;
  ++dtrejc.irres(2);
}

} // namespace voran
