// Atomic de-excitation: the vacancy moves through radiative K and L transitions and ends in one
// non-radiative (Auger) transition whose two new vacancies are not followed.
#include "emshower/atomic_deexcitation.hpp"

#include <algorithm>

#include "numerics/random.hpp"
#include "records/fluoxr.hpp"
#include "records/iounit.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

// Cumulative electron capacities of the subshells s1/2, p1/2, p3/2, d3/2, d5/2, f5/2, f7/2.
constexpr int kMulcum[8] = {0, 2, 4, 8, 12, 18, 24, 32};
// Subshell (1..7) of electron number 1..32 of one principal shell.
constexpr int kInmult[33] = {0, 1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5,
                             5, 5, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7};

double binding(int iz, int id) {
  const double z = fluoxr.ziedge(fluoxr.nflndx(3, iz - 1) + id);
  return fluoxr.ehydro * z * z;
}

} // namespace

void fldeex(int izeta, int id0, double flpcut, double flecut, double* energ, double& eresid,
            int& nxray, int& nauger, int nenerg) {
  const Fluoxr& f = fluoxr;
  const double m = wydswt.amewyd;
  const int iz = izeta;
  const int idzmax = f.nflndx(3, iz) - f.nflndx(3, iz - 1);
  nxray = nauger = 0;
  int id = id0;
  double evacan = binding(iz, id);
  eresid = evacan;
  if (evacan < std::min(flpcut, flecut - m)) return;
  int is = f.ishell(id);
  int ipshll = 1;
  // Products beyond the caller's room are not written: their energy stays in eresid.
  auto room = [&] { return nxray + nauger < nenerg; };

  for (;;) {
    double rnfluo = flrndm();
    int idnew = 0;
    bool radiative = false;
    if (is == 1) {
      const double y = f.flyldk(iz);
      if (rnfluo < y) {
        rnfluo /= y;
        int ix = 1;
        while (ix < 8 && rnfluo >= f.brrkxl(ix, iz)) ++ix; // beyond the last ratio: last line
        idnew = f.ktoxtr(ix);
        radiative = true;
      } else {
        rnfluo = (rnfluo - y) / (1 - y);
      }
    } else if (is == 2) {
      const int il = id - 1;
      const double y = f.flyldl(il, iz);
      if (rnfluo < y) {
        rnfluo /= y;
        for (int ix = 1; ix <= 4; ++ix) {
          if (rnfluo < f.brrlxl(ix, il, iz)) {
            idnew = f.ltoxtr(ix, il);
            radiative = true;
            break;
          }
        }
      } else {
        rnfluo = (rnfluo - y) / (1 - y);
      }
    }

    if (radiative) {
      double evanew;
      if (idnew > idzmax) {
        const double r = static_cast<double>(f.ishell(idzmax)) / f.ishell(idnew);
        evanew = binding(iz, idzmax) * r * r;
      } else {
        evanew = binding(iz, idnew);
      }
      const double energ0 = evacan - evanew;
      if (energ0 > flpcut && room()) {
        ++nxray;
        energ[nxray - 1] = energ0;
        eresid -= energ0;
      }
      evacan = evanew;
      id = idnew;
      is = f.ishell(idnew);
      continue;
    }

    // Non-radiative transition of the current vacancy.
    for (;;) {
      if (evacan < flecut - m) return;
      const int p1 = (ipshll + 1) / 2;
      const int p2 = ipshll / 2 + p1;
      double e[2];
      const int nn[2] = {is + p1, is + p2};
      for (int k = 0; k < 2; ++k) {
        const int n = nn[k];
        const double r = k == 0 ? rnfluo : flrndm();
        const int idmax = std::min(f.nshell(std::min(n, 5)), idzmax);
        if (f.ishell(idmax) < n) {
          const double q = static_cast<double>(is) / n;
          e[k] = evacan * q * q;
        } else {
          const int inau = f.nshell(n - 1);
          const int ns = idmax - inau;
          const int imult = static_cast<int>(kMulcum[ns] * r) + 1;
          e[k] = binding(iz, inau + kInmult[imult]);
        }
      }
      const double energ0 = evacan - e[0] - e[1];
      if (energ0 + m > flecut) {
        if (room()) {
          ++nauger;
          energ[nxray + nauger - 1] = energ0 + m;
          eresid -= energ0;
        }
        return;
      }
      if (energ0 >= 5e-16) return;
      // The transition is closed: try vacancies one principal shell further out.
      ++ipshll;
      const int ismax = f.ishell(idzmax);
      if (ipshll <= 3 && is + ipshll <= ismax + 2) {
        if (ipshll == 2) {
          rnfluo = flrndm();
          continue;
        }
        rt::write_l(iounit::lunerr, " ** Impossible Auger emission ",
                    " Izeta, Ivac, Eresid, Nxray, Nauger", iz, id, eresid, nxray, nauger);
        rt::write_l(iounit::lunout, " ** Impossible Auger emission ",
                    " Izeta, Ivac, Eresid, Nxray, Nauger", iz, id, eresid, nxray, nauger);
        return;
      }
      if (evacan >= flpcut && room()) {
        ++nxray;
        energ[nxray - 1] = evacan;
        eresid -= evacan;
      }
      return;
    }
  }
}

} // namespace voran
