// Photoelectric absorption: shell choice, photoelectron angles from the Sauter distribution,
// de-excitation products and the recoil of the atom.
#include "emshower/photoelectric.hpp"

#include <algorithm>
#include <cmath>

#include "emshower/atomic_deexcitation.hpp"
#include "emshower/fluorescence.hpp"
#include "emshower/photel_data.hpp"
#include "emshower/photoelectric_shares.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/eleinp.hpp"
#include "records/fluoxr.hpp"
#include "records/iounit.hpp"
#include "records/resnuc.hpp"
#include "records/wydmat.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

constexpr int kNbin = 30;
constexpr int kMaxTries = 100000; // bound of the azimuth rejection loops

// State shared by the two entries.
int nxray = 0, nauger = 0;
int izeta = 0, id = 0;
double ebindn = 0;

// A point (r1, r2) uniform in the unit disc, rho = r1^2 + r2^2 > 0.
void disc_point(double& r1, double& r2, double& rho) {
  for (int n = 0; n < kMaxTries; ++n) {
    r1 = 2 * flrndm() - 1;
    r2 = 2 * flrndm() - 1;
    rho = r1 * r1 + r2 * r2;
    if (rho <= 1 && rho > 0) return;
  }
  flabrt("PHOTFL", "AZIMUTH SAMPLING LOOP");
}

// Direction of the photoelectron at polar cosine ct for the photon on entry np.
void electron_direction(int np, double gamma, double beta, double ct, double winitl, double& u,
                        double& v, double& w) {
  Wydstk& s = wydstk;
  const double st = std::sqrt((1 - ct) * (1 + ct));
  const double ox = s.uwyd(np), oy = s.vwyd(np), oz = s.wwyd(np);
  double r1, r2, rho;
  if (std::abs(s.upol(np)) < 1.000000000000001) {
    const double ex = s.upol(np), ey = s.vpol(np), ez = s.wpol(np);
    const double hx = oy * ez - oz * ey, hy = oz * ex - ox * ez, hz = ox * ey - oy * ex;
    double rndpol = flrndm();
    const double xm = 0.5 * (gamma - 1) * (1 - beta * ct);
    const double phipol = (1 / gamma - xm) / (xm * (gamma - 1) + (1 / gamma - xm));
    double h;
    if (rndpol < phipol) {
      // Azimuth about the polarisation following cos^2(phi).
      rndpol /= phipol;
      for (int n = 0;; ++n) {
        if (n >= kMaxTries) flabrt("PHOTFL", "AZIMUTH SAMPLING LOOP");
        disc_point(r1, r2, rho);
        h = r1 * r1 - r2 * r2;
        const double freje = h * h / (rho * rho);
        if (rndpol < freje) break;
        rndpol = (rndpol - freje) / (1 - freje);
      }
    } else {
      disc_point(r1, r2, rho);
      h = r1 * r1 - r2 * r2;
    }
    const double cp = h / rho;
    double sp = 2 * r1 * r2 / rho;
    if (winitl < 0) sp = -sp;
    u = ex * st * cp + hx * st * sp + ox * ct;
    v = ey * st * cp + hy * st * sp + oy * ct;
    w = ez * st * cp + hz * st * sp + oz * ct;
    const double t = u * u + v * v + w * w - 1;
    if (std::abs(t) > 2e-15) {
      if (std::abs(t) > 1e-12)
        rt::write_l(iounit::lunerr, " Photfl_1:", " TXYZ:", 1 + t, " U,V,W", u, v, w);
      const double f = 1 - 0.5 * t + 0.375 * t * t;
      u *= f;
      v *= f;
      w *= f;
    }
    return;
  }
  disc_point(r1, r2, rho);
  double cp = (r1 * r1 - r2 * r2) / rho;
  const double sp = 2 * r1 * r2 / rho;
  const double sq = ox * ox + oy * oy;
  if (sq < 2.5e-31) {
    u = cp * st;
    v = sp * st;
    w = oz * ct;
    return;
  }
  if (oz < 0) cp = -cp;
  const double st0 = std::sqrt(sq);
  const double cp0 = ox / st0, sp0 = oy / st0, ct0 = oz;
  const double up = st * cp, vp = st * sp, wp = ct;
  u = cp0 * up * ct0 - sp0 * vp + cp0 * wp * st0;
  v = sp0 * up * ct0 + cp0 * vp + sp0 * wp * st0;
  w = ct0 * wp - st0 * up;
}

// Turns the photon on entry np into the photoelectron and stacks the de-excitation products;
// iblobe = 1 leaves the photon absorbed without an electron.
void common_part(double flecut, int iblobe) {
  Wydstk& s = wydstk;
  Resnuc& r = resnuc;
  const double m = wydswt.amewyd;
  const int np = s.npwyd;
  const double k = s.etwyd(np);
  const double winitl = s.wwyd(np);
  const double pprim = s.pmwyd(np);
  r.pxres = s.uwyd(np) * pprim;
  r.pyres = s.vwyd(np) * pprim;
  r.pzres = s.wwyd(np) * pprim;
  if (iblobe == 1) {
    s.upol(np) = -2;
    s.vpol(np) = s.wpol(np) = 0;
    s.etwyd(np) = 0;
    return;
  }
  ++s.llowyd(np);
  s.cmpwyd(np) = 0;
  s.ichwyd(np) = -1;
  const double e = k - ebindn + m;
  s.etwyd(np) = e;
  s.pmwyd(np) = std::sqrt((e - m) * (e + m));
  if (e >= flecut) {
    const double gamma = e / m;
    const double beta2 = (1 - 1 / gamma) * (1 + 1 / gamma);
    wydaux.beta2 = beta2;
    const double beta = std::sqrt(beta2);
    double ct;
    if (beta2 < 0.98) {
      // Columns of the tables bracketing beta^2; the first bin is linear in beta.
      const int ibetbn = std::min(static_cast<int>(beta2 / 0.07), 13);
      const double w2 = ibetbn == 0 ? beta / 0.2645751311064591 : (beta2 - 0.07 * ibetbn) / 0.07;
      const double w1 = 1 - w2;
      const double rnprob = flrndm();
      const double c1 = randig(rnprob, &umuphe(0, ibetbn + 1), &dumphe(0, ibetbn + 1), 1, 1, kNbin);
      const double c2 = randig(rnprob, &umuphe(0, ibetbn + 2), &dumphe(0, ibetbn + 2), 1, 1, kNbin);
      ct = w1 * c1 + w2 * c2;
    } else {
      const double w2 = beta2 - 0.98, w1 = 1 - w2;
      const double c1 = randig(flrndm(), &umuphe(0, 15), &dumphe(0, 15), 1, 1, kNbin);
      ct = w1 * c1 + w2;
    }
    double u, v, w;
    electron_direction(np, gamma, beta, ct, winitl, u, v, w);
    s.uwyd(np) = u;
    s.vwyd(np) = v;
    s.wwyd(np) = w;
  }
  // An electron never carries a polarisation.
  s.upol(np) = -2;
  s.vpol(np) = s.wpol(np) = 0;
  r.pxres -= s.uwyd(np) * s.pmwyd(np);
  r.pyres -= s.vwyd(np) * s.pmwyd(np);
  r.pzres -= s.wwyd(np) * s.pmwyd(np);

  const int np0 = np;
  for (int n = 1; n <= nxray + nauger; ++n) {
    const int j = ++s.npwyd;
    if (n <= nxray) {
      s.ichwyd(j) = 0;
      s.pmwyd(j) = s.etwyd(j);
    } else {
      s.ichwyd(j) = -1;
      s.pmwyd(j) = std::sqrt((s.etwyd(j) - m) * (s.etwyd(j) + m));
    }
    s.irwyd(j) = s.irwyd(np0);
    s.wtwyd(j) = s.wtwyd(np0);
    s.llowyd(j) = s.llowyd(np0);
    s.xwyd(j) = s.xwyd(np0);
    s.ywyd(j) = s.ywyd(np0);
    s.zwyd(j) = s.zwyd(np0);
    s.irlatt(j) = s.irlatt(np0);
    s.lrdwyd(j) = s.lrdwyd(np0);
    s.dnear(j) = s.dnear(np0);
    s.agwyd(j) = s.agwyd(np0);
    s.cmpwyd(j) = s.cmpwyd(np0);
    s.rdlyem(j) = s.rdlyem(np0);
    s.upol(j) = -2;
    s.vpol(j) = s.wpol(j) = 0;
    double r1, r2, rho;
    disc_point(r1, r2, rho);
    double ct = 1 - 2 * flrndm();
    if (winitl < 0) ct = -ct;
    const double st = std::sqrt((1 - ct) * (1 + ct));
    s.uwyd(j) = (r1 * r1 - r2 * r2) / rho * st;
    s.vwyd(j) = 2 * r1 * r2 / rho * st;
    s.wwyd(j) = ct;
    r.pxres -= s.uwyd(j) * s.pmwyd(j);
    r.pyres -= s.vwyd(j) * s.pmwyd(j);
    r.pzres -= s.wwyd(j) * s.pmwyd(j);
  }
}

} // namespace

int photel_nxray() { return nxray; }
int photel_nauger() { return nauger; }

void photo(int mmat, double flecut, int& iblobe) {
  const int np = wydstk.npwyd;
  const double k = wydstk.etwyd(np);
  nxray = nauger = 0;
  ebindn = wydmat.avekdg(mmat);
  if (k <= ebindn) {
    wydtrn.edep = k;
    resnuc.ichbln = 0;
    iblobe = 1;
  } else {
    wydtrn.edep = ebindn;
    resnuc.ichbln = 1;
    iblobe = 0;
  }
  common_part(flecut, iblobe);
}

void photfl(bool lsgphe, double sgphea, double flecut, double flpcut, int mmat, int& iblobe) {
  const Fluoxr& f = fluoxr;
  Wydstk& s = wydstk;
  const int np = s.npwyd;
  const double k = s.etwyd(np);
  const int ie0 = wydcmp.ic0wyd(mmat) + 1, ie1 = wydcmp.ic0wyd(mmat) + wydcmp.iclwyd(mmat);
  const double rnphot = flrndm();
  bool chosen = false;
  if (!lsgphe) {
    // The medium's share table decides the subshell unless rnphot lies too close to a channel
    // boundary; then the cross sections do, as they do when they are current already.
    chosen = photoelectric_channel(mmat, k, rnphot, izeta, id);
    if (!chosen) {
      sgphea = 0;
      for (int ie = ie0; ie <= ie1; ++ie)
        sgphea += sigpho(k, rt::nint(wydcmp.zetwyd(ie))) * wydcmp.aocmbe(ie);
    }
  }
  double protot = 0;
  for (int ie = ie0; ie <= ie1 && !chosen; ++ie) {
    const int iz = rt::nint(wydcmp.zetwyd(ie));
    for (int idd = f.nflndx(1, iz - 1) + f.idmin(iz); idd <= f.nflndx(1, iz); ++idd) {
      protot += wydcmp.aocmbe(ie) * f.sgphpa(idd) / sgphea;
      if (rnphot <= protot) {
        izeta = iz;
        id = idd - f.nflndx(1, iz - 1);
        chosen = true;
        break;
      }
    }
  }
  if (!chosen) {
    rt::write_l(iounit::lunout, " *** PHOTFL: PROTOT,RNPHOT,SGPHEA,EPRIM,MMAT", protot, rnphot,
                sgphea, k, mmat);
    izeta = rt::nint(wydcmp.zetwyd(ie1));
    id = f.nflndx(1, izeta) - f.nflndx(1, izeta - 1);
  }
  const double z = f.ziedge(f.nflndx(3, izeta - 1) + id);
  ebindn = f.ehydro * z * z;
  iblobe = 0;
  wydtrn.edep = 0;
  nxray = nauger = 0;
  if (ebindn >= k) {
    for (const int unit : {iounit::lunout, iounit::lunerr})
      rt::write_l(unit, " *** PHOTFL: EBINDN, EPRIM, IZETA, ID", ebindn, k, izeta, id);
    resnuc.ichbln = 0;
    wydtrn.edep = k;
    iblobe = 1;
  } else {
    resnuc.ichbln = 1;
    // The products go to the free entries above the photon; what finds no room stays in edep.
    const int room = dimpar::mestck - np;
    double* energ = room > 0 ? &s.etwyd(np + 1) : s.etwyd.data();
    fldeex(izeta, id, flpcut, flecut, energ, wydtrn.edep, nxray, nauger, room);
    resnuc.ichbln += nauger;
  }
  common_part(flecut, iblobe);
}

double randig(double rnprob, const double* x, const double* d, double gamma0, double gamma1,
              int nbin) {
  const int n = nbin;
  const double s = rnprob * n;
  const int i = static_cast<int>(s);
  const double f = s - i;
  if (i < 1 && d[0] >= 1e30) {
    const double a = 1 / (1 + (gamma0 < 5e-16 ? 1.0 : gamma0));
    const double ap = 1 + a;
    const double dx = x[1] - x[0];
    return x[0] + std::pow(s, a) * (s * (d[1] - dx * a) + (ap * dx - d[1]));
  }
  if (i > n - 2 && d[n] >= 1e30) {
    const double a = 1 / (1 + (gamma1 < 5e-16 ? 1.0 : gamma1));
    const double ap = 1 + a;
    const double sp = (1 - rnprob) * n;
    const double dx = x[n] - x[n - 1];
    return x[n] - std::pow(sp, a) * (ap * dx - d[n - 1] + sp * (d[n - 1] - dx * a));
  }
  const double a = d[i], b = d[i + 1], dx = x[i + 1] - x[i];
  const double alf0 = (a + b) / dx;
  const double alf2 = alf0 - 2;
  if (alf2 > 0) {
    const double kappa = 0.5 * std::min(a, b) / (alf2 * dx);
    if (kappa <= 0.5) {
      const double alf = alf0 / (1 + alf2 * kappa);
      return x[i] + (a / alf) * (1 - std::pow(1 - f, alf)) + (b / alf) * std::pow(f, alf) -
             2 * kappa * dx * alf2 * f * f * (1.5 - f);
    }
  }
  return x[i] + 0.5 * a * (1 - (1 - f) * (1 - f)) + f * f * (0.5 * b - alf2 * dx * (1.5 - f));
}

} // namespace voran
