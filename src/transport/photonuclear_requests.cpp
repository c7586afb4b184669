// Photonuclear requests of the shower: the photon's inelastic biasing (surviving share or
// survival probability) and the stack entry that makes the main loop perform the interaction.
#include "transport/photonuclear_requests.hpp"

#include <algorithm>
#include <cmath>

#include "geometry/geometry_services.hpp"
#include "numerics/random.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/rdcycm.hpp"
#include "records/resnuc.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

int nmssrm = 0; // requests refused for want of room

} // namespace

int pphnev_refusals() { return nmssrm; }

void pphnev_reset() { nmssrm = 0; }

void pphnev(double ekin, double txx, double tyy, double tzz, double txxpol, double tyypol,
            double tzzpol, double xx, double yy, double zz, int mreg, int mmlatt, double& wee,
            double dunear, double agehlp, int llo, int llouhl, const double* spauhl,
            const int* ispuhl, int& ihsptr, double sgphnc, bool& lpsurv) {
  resnuc.ichbln = 0;
  const double b = paprop.biasin(7);
  const double babs = std::abs(b);
  const int iprodc = trackr.iprodc == 2 ? 2 : 1;
  const int mat = qvzmat.medqvz(std::abs(mreg), iprodc);
  double wprod = wee;
  lpsurv = false;
  if (babs > 5e-16 && qvzmat.libsnm(mat)) {
    if (paprop.lprbsi && llo > 1) {
      // Biasing for primaries only: a secondary's interaction is taken with the true rate.
      if (flrndm() >= babs) {
        lpsurv = true;
        return;
      }
    } else if (b > 5e-16) {
      lpsurv = true;
      wprod = b * wee;
      wee = (1 - b) * wee;
    } else {
      wprod = babs * wee;
      lpsurv = babs <= flrndm();
    }
  }

  Qvzstk& q = qvzstk;
  if (q.npqvza > 39970) {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write_l(unit, " **** Photonuclear interaction not performed",
                  " because of missing room in VORAN stack ***");
    if (++nmssrm > 1000) rt::stop_error("PPHNEV_NMSSRM");
    return;
  }
  ++q.nparma;
  const int k = ++q.npqvza;
  q.nstmax = std::max(q.nstmax, k);
  q.iloqvz(k) = 7;
  q.numpar(k) = q.nparma;
  q.nevent(k) = sumcou.numdec + sumcou.ntstar + sumcou.neulow;
  q.pmoqvz(k) = ekin;
  q.tkeqvz(k) = ekin;
  q.xqvz(k) = xx;
  q.yqvz(k) = yy;
  q.zqvz(k) = zz;
  q.dfnear(k) = dunear;
  q.agestk(k) = agehlp;
  q.txqvz(k) = txx;
  q.tyqvz(k) = tyy;
  q.tzqvz(k) = tzz;
  q.txpol(k) = txxpol;
  q.typol(k) = tyypol;
  q.tzpol(k) = tzzpol;
  q.loqvz(k) = llo;
  q.louse(k) = llouhl;
  q.nrgqvz(k) = mreg;
  q.nlattc(k) = mmlatt;
  q.wtqvz(k) = wprod;
  q.igroup(k) = 0;
  q.aknshr(k) = -2;
  q.raddly(k) = rdcycm.dlrdcy;
  q.lraddc(k) = rdcycm.lrddcy;
  q.lfrphn(k) = true;
  q.frcphn(k) = -sgphnc;
  q.lchqvz(k) = false;
  q.dchqvz(k) = 0;
  for (int i = 1; i <= 11; ++i) {
    q.sparek(i, k) = spauhl[i - 1];
    q.ispark(i, k) = ispuhl[i - 1];
  }
  int lattc = mmlatt;
  geohsm(ihsptr, 1, -11, lattc);
  q.nhspnt(k) = ihsptr;
}

} // namespace voran
