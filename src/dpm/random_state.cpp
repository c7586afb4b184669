// The generator's own lagged random-number state: seeding from four small seeds, copies in and
// out, and the exercise that runs the host's sequence while the state is saved.
#include "dpm/kinematics.hpp"
#include "records/dtrand.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void dt_rndmst(int na1, int na2, int na3, int nb1) {
  Dtrand& r = dtrand;
  r.i = 97;
  r.j = 33;
  int ma1 = na1, ma2 = na2, ma3 = na3, mb = nb1;
  for (int k = 1; k <= 97; ++k) {
    double s = 0.0, t = 0.5;
    for (int bit = 0; bit < 24; ++bit) {
      const int mat = (((ma1 * ma2) % 179) * ma3) % 179;
      ma1 = ma2;
      ma2 = ma3;
      ma3 = mat;
      mb = (53 * mb + 1) % 169;
      if ((mb * mat) % 64 >= 32) s += t;
      t *= 0.5;
    }
    r.u(k) = s;
  }
  r.c = 362436.0 / 16777216.0;
  r.cd = 7654321.0 / 16777216.0;
  r.cm = 16777213.0 / 16777216.0;
}

void dt_rndmou(double* uout, double& cout, double& cdout, double& cmout, int& iout, int& jout) {
  for (int k = 1; k <= 97; ++k) uout[k - 1] = dtrand.u(k);
  cout = dtrand.c;
  cdout = dtrand.cd;
  cmout = dtrand.cm;
  iout = dtrand.i;
  jout = dtrand.j;
}

void dt_rndmin(const double* uin, double cin, double cdin, double cmin, int iin, int jin) {
  for (int k = 1; k <= 97; ++k) dtrand.u(k) = uin[k - 1];
  dtrand.c = cin;
  dtrand.cd = cdin;
  dtrand.cm = cmin;
  dtrand.i = iin;
  dtrand.j = jin;
}

void dt_rndmte(int /*io*/) {
  double u[97];
  double c = 0, cd = 0, cm = 0;
  int i = 0, j = 0;
  dt_rndmou(u, c, cd, cm, i, j);
  dt_rndmst(12, 34, 56, 78);
  for (int k = 0; k < 20000; ++k) dt_rndm(0.0);
  for (int k = 0; k < 6; ++k) dt_rndm(0.0);
  dt_rndmin(u, c, cd, cm, i, j);
}

} // namespace voran
