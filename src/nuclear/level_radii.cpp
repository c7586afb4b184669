// Radii of the single-particle levels of one nucleon kind of the isotope being tabulated: each
// level's nucleons, spread uniformly over a sphere of the level's radius, should fill the radial
// shells of the density as the density itself does.  A greedy search moves the levels inward,
// one shell boundary at a time from the outermost shell, while that lowers the excess of the
// level populations over the density outside the shell being balanced.
#include <cmath>

#include "nuclear/density_setup.hpp"
#include "numerics/flabrt.hpp"
#include "records/resnuc.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kFourPiThird = 4.1887902047863905;
constexpr int kMaxLevels = 170;
constexpr int kMaxShells = 100;
constexpr double kReach = 0.999999999999999; // a radius this close below a boundary reaches it
constexpr double kAbove = 1.000000000000001; // a radius beyond this factor lies above another

// Working state, kept between calls like every working variable of the set-up; rebuilt for the
// shells and levels in use before it is read.
struct SetrmxWork {
  double rlvnew[kMaxLevels + 1]; // current radius of each level (1..nlvlnz)
  double roldnz[kMaxShells + 1]; // shell populations of all levels at their current radii
  double rfrcnz[kMaxShells + 1]; // shell populations of the levels already fixed
  int mxsfbn = 0;
  double anorm = 0;
  int ncurr = 0, ncrrn = 0, nmnir = 0;
  double delcur = 0, delcnw = 0, radnew = 0, rhocur = 0, rhonew = 0;
  int lerr = 0;
};
SetrmxWork w;

// Density of a level holding wei nucleons spread over a sphere of radius r.
double level_density(double wei, double r) {
  if (!(r > 0)) flabrt("SETRMX", "STOP:SETRMX-LEVEL-RADIUS-NOT-POSITIVE");
  return wei / (kFourPiThird * r * r * r);
}

} // namespace

void setrmx(int nlvlnz, int mrsfbn, double weilev, double weilst, const double* radsft,
            double* rlvsft, double* /*rexsft*/, double* /*eexsft*/, const double* rhisfj, int lout,
            double /*rmslvl*/, bool /*lexrlv*/) {
  // The working tables hold 170 levels and 100 shells.
  if (nlvlnz < 1 || nlvlnz > kMaxLevels) flabrt("SETRMX", "STOP:SETRMX-RLVNEW-TOO-MANY-LEVELS");
  if (mrsfbn < 1 || mrsfbn > kMaxShells) flabrt("SETRMX", "STOP:SETRMX-ROLDNZ-TOO-MANY-SHELLS");
  auto rad = [&](int ir) { return radsft[ir]; };
  auto rlv = [&](int il) -> double& { return rlvsft[il - 1]; };
  // Shell volume, as a difference of cubes that stays accurate for thin shells.
  auto vol = [&](int ir) {
    const double a = rad(ir), b = rad(ir - 1);
    return kFourPiThird * (a - b) * (a * a + a * b + b * b);
  };
  auto target = [&](int ir) { return w.anorm * (rhisfj[ir] - rhisfj[ir - 1]); };
  auto reaches = [&](double r, int jr) { return r >= kReach * rad(jr); };
  // Adds the shell populations of a level of density rho at radius r to tab, times sign.
  auto spread = [&](double* tab, double r, double rho, double sign) {
    for (int jr = 1; jr <= w.mxsfbn; ++jr) {
      if (reaches(r, jr)) tab[jr] += sign * vol(jr) * rho;
    }
  };
  auto excess = [&](int ir) {
    double s = 0;
    for (int jr = ir; jr <= w.mxsfbn; ++jr) s += w.roldnz[jr] - target(jr);
    return s;
  };
  auto order_fault = [&](const char* why) {
    rt::write_l(w.lerr, " *** Ncrrn, Ncurr", w.ncrrn, w.ncurr, w.rlvnew[w.ncrrn],
                w.rlvnew[w.ncurr]);
    flabrt("SETRMX", why);
  };

  // 1-3. Error unit, outermost shell that holds nucleons, normalisation.
  w.lerr = lout > 0 ? lout : 15;
  w.mxsfbn = 1;
  for (int ir = mrsfbn; ir >= 1; --ir) {
    if (rhisfj[ir] - rhisfj[ir - 1] > nlvlnz * 1e-6) {
      w.mxsfbn = ir;
      break;
    }
  }
  if (rhisfj[w.mxsfbn] == 0.0) {
    rt::write_l(w.lerr, " *** SETRMX: no nucleons inside the shells, A, Z, levels", resnuc.ibtar,
                resnuc.ichtar, nlvlnz);
    flabrt("SETRMX", "STOP:SETRMX-RHISFJ-ZERO");
  }
  w.anorm = ((nlvlnz - 1) * weilev + weilst) / rhisfj[w.mxsfbn];

  // 4. The top level fills every counted shell with its density and is fixed from the start.
  w.ncurr = nlvlnz;
  w.rlvnew[nlvlnz] = std::min(rad(w.mxsfbn), rlv(nlvlnz));
  w.rhocur = level_density(weilst, w.rlvnew[nlvlnz]);
  for (int ir = 1; ir <= w.mxsfbn; ++ir) w.rfrcnz[ir] = w.roldnz[ir] = vol(ir) * w.rhocur;

  // 5. The other levels at their first radii, which must ascend.
  for (int il = nlvlnz - 1; il >= 1; --il) {
    w.rlvnew[il] = std::min(rad(w.mxsfbn), rlv(il));
    if (w.rlvnew[il] > kAbove * w.rlvnew[il + 1]) flabrt("SETRMX", "STOP:SETRMX-RLVSFT-IL-IL+1");
    spread(w.roldnz, w.rlvnew[il], level_density(weilev, w.rlvnew[il]), 1.0);
  }

  // 6. A single level stays where it is.
  if (nlvlnz == 1) return;

  // 7. Balance the shells from the outside in.
  w.ncurr = nlvlnz - 1;
  for (int ir = w.mxsfbn; ir >= 2; --ir) {
    w.delcur = excess(ir);
    // Each accepted move takes one level that reaches shell ir below it, so the moves of one
    // shell end after at most nlvlnz trials.
    for (;;) {
      w.nmnir = w.ncurr;
      for (int il = 1; il <= w.ncurr - 1; ++il) {
        if (w.rlvnew[il] >= kReach * rad(ir)) {
          w.nmnir = il;
          break;
        }
      }
      w.ncrrn = w.ncurr;
      for (int il = 1; il <= w.ncurr - 1; ++il) {
        if (w.rlvnew[il] >= kReach * w.rlvnew[w.ncurr]) {
          w.ncrrn = il;
          break;
        }
      }
      w.ncrrn = std::min(w.ncrrn, w.nmnir);
      w.rhocur = level_density(weilev, w.rlvnew[w.ncrrn]);
      if (w.rlvnew[w.ncrrn] > kAbove * w.rlvnew[w.ncurr]) {
        order_fault("STOP:SETRMX-NCRRN-NCURR-RLVNEW-1");
      }
      if (!(w.delcur > 0) || !reaches(w.rlvnew[w.ncurr], ir)) break;

      // Trial: the chosen level on the inner boundary of the shell.
      w.radnew = rad(ir - 1);
      w.rhonew = level_density(weilev, w.radnew);
      const double rold = w.rlvnew[w.ncrrn];
      spread(w.roldnz, rold, w.rhocur, -1.0);
      spread(w.roldnz, w.radnew, w.rhonew, 1.0);
      w.delcnw = excess(ir);

      if (std::abs(w.delcur) > std::abs(w.delcnw)) {
        w.delcur = w.delcnw;
        w.rlvnew[w.ncrrn] = w.radnew;
        if (w.radnew > kAbove * w.rlvnew[w.ncurr]) order_fault("STOP:SETRMX-NCRRN-NCURR-RLVNEW-2");
        if (w.ncurr == 1) break; // level 1 stays movable
        if (w.ncrrn == w.ncurr) {
          spread(w.rfrcnz, w.rlvnew[w.ncurr], w.rhonew, 1.0);
          --w.ncurr;
        }
        continue;
      }
      // Rejected: undo the trial and fix the current level where it is.
      spread(w.roldnz, rold, w.rhocur, 1.0);
      spread(w.roldnz, w.radnew, w.rhonew, -1.0);
      if (w.ncurr > 1) {
        spread(w.rfrcnz, w.rlvnew[w.ncurr], level_density(weilev, w.rlvnew[w.ncurr]), 1.0);
        --w.ncurr;
      }
      break;
    }
  }

  // 8. The levels still movable are fixed where they are.
  for (int il = w.ncurr; il >= 1; --il) {
    spread(w.rfrcnz, w.rlvnew[il], level_density(weilev, w.rlvnew[il]), 1.0);
  }

  // 9. Listing and the check of the tracked against the fixed populations.
  const int nnuc = rt::nint(rhisfj[w.mxsfbn] * w.anorm);
  if (lout > 0) {
    rt::write(lout, "(A)", "");
    rt::write_l(lout, "    SETRMX:", nnuc, " nucleons on ", nlvlnz, " levels");
    rt::write(lout, "(A)", "");
  }
  for (int ir = 1; ir <= w.mxsfbn; ++ir) {
    if (std::abs(w.roldnz[ir] - w.rfrcnz[ir]) > 1e-6 * w.rfrcnz[ir]) {
      rt::write_l(w.lerr, " *** Setrmx error", ir, w.roldnz[ir], w.rfrcnz[ir], nnuc, nlvlnz);
    }
    if (lout > 0)
      rt::write(lout, "(A,I4,F11.7,A,F11.7)", " ir:", ir, target(ir), " vs ", w.roldnz[ir]);
  }
  if (lout > 0) {
    rt::write(lout, "(A)", "");
    rt::write(lout, "(A)", " New radii: ");
  }

  // 10. The adjusted radii, which must still ascend.
  for (int il = 1; il <= nlvlnz; ++il) {
    rlv(il) = w.rlvnew[il];
    if (lout > 0) rt::write(lout, "(A,I4,A,F11.7)", " Level ", il, "  Radius ", rlv(il));
    if (il > 1 && kReach * rlv(il - 1) > rlv(il)) flabrt("SETRMX", "STOP:SETRMX-FINAL-RADII");
  }
  if (lout > 0) rt::write(lout, "(A)", "");
}

} // namespace voran
