// Bremsstrahlung of muons and charged hadrons: the per-material constants, the restricted energy
// loss below the photon threshold and the macroscopic cross section above it (heabre), and the
// explicit photon emission (hvbrem). The cross section is the screened radiation formula of a
// heavy charged particle on the nucleus and the atomic electrons, with a nuclear form factor of
// the chosen option, a Coulomb correction and the dielectric (plasma) suppression.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "numerics/flabrt.hpp"
#include "numerics/quadrature.hpp"
#include "numerics/random.hpp"
#include "photonuclear/em_interactions.hpp"
#include "photonuclear/em_losses.hpp"
#include "photonuclear/hadron_radiation.hpp"
#include "photonuclear/radiation_kinematics.hpp"
#include "records/atffac.hpp"
#include "records/brprhv.hpp"
#include "records/cmpair.hpp"
#include "records/dpdxcm.hpp"
#include "records/genstk.hpp"
#include "records/hvtemp.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/wydswt.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

constexpr double kMe = 0.00051099906;    // electron mass, GeV
constexpr double kE = 2.718281828459045; // e
constexpr double kSqrtE = 1.6487212707001282;
constexpr double kInvSqrtE = 0.6065306597126334;
constexpr double kLowestT2 = 0.4121116559023781; // GeV^2: below, no explicit radiation
constexpr int kMaxTrials = 1000000;              // bound of the rejection loops

bool lfirst = true;

// Element number 1..100 of a material's (possibly non-integer) atomic number.
int element_of(double z) { return std::clamp(rt::nint(z), 1, 100); }

// The once-per-run listing of the form-factor and Coulomb-correction options; an unknown option
// stops the run.
void announce_options() {
  constexpr const char* kFor = "  ****   for charged hadron and muon bremmstrahlung    ****";
  static constexpr const char* kForm[] = {
      "  **** Nuclear form factor 'a la Sakumoto' selected    ****",
      "  **** Nuclear form factor 'a la Petrukhin' selected   ****",
      "  **** Nuclear form factor 'a la Rozental' selected    ****",
      "  **** Nuclear form factor 'a la Kelner' selected      ****"};
  const Brprhv& b = brprhv;
  const int u = iounit::lunout;
  rt::write(u, "(A)", "");
  if (b.iofnbr < 1 || b.iofnbr > 4) {
    rt::write(u, "(A)", "  **** Unknown nuclear form factor option selected     ****");
    rt::write(u, "(A)", kFor);
    flabrt("HEABRE", "UNKNOWN NUCLEAR FORM FACTOR OPTION");
  }
  rt::write(u, "(A)", kForm[b.iofnbr - 1]);
  if (b.iofcbr == 1) {
    rt::write(u, "(A)", "  **** Standard Coulomb correction selected            ****");
  } else if (b.iofcbr == 0) {
    rt::write(u, "(A)", "  **** No Coulomb correction selected                  ****");
  } else {
    rt::write(u, "(A)", "  **** Unknown Coulomb correction option selected      ****");
    rt::write(u, "(A)", kFor);
    flabrt("HEABRE", "UNKNOWN COULOMB CORRECTION OPTION");
  }
  rt::write(u, "(A)", kFor);
  rt::write(u, "(A)", "");
}

// Bremsstrahlung constants of material m: strength, screening constants, plasma energy, and per
// stopping-power class the form factor, the radiation logarithm and the small-v coefficient.
void prepare_material(int m) {
  Brprhv& b = brprhv;
  const Qvzmat& q = qvzmat;
  const Paprop& pp = paprop;
  if (q.aocmbm(m) < 5e-16) flabrt("HEABRE", "BREM_AOCMBM");
  const double z = q.ztar(m), a = q.amss(m);
  const int iz = element_of(z);
  b.cstbre(m) = 0.003090493642487495 * q.aocmbm(m) * z * z;
  b.aabrem(m) = std::sqrt(atffac.aagelz(iz)) / wydswt.wyd2gv;
  b.apbrem(m) = std::sqrt(atffac.apginz(iz)) / wydswt.wyd2gv;
  b.vcr0br(m) = std::sqrt(1.2566370614359171e25 * z * q.aocmbm(m) * 2.2376679937847588e-38 /
                          5.325136196211361e-05 * dpdxcm.rhorfl(m));
  const double r = 1.18 * std::cbrt(a) - 0.48;
  const double amu = pp.am(10);
  for (int i = 1; i <= dimpar::nallwp; ++i) {
    int j = -7;
    for (int k = -6; k <= 64; ++k) {
      if (k != -2 && dpdxcm.ijdpdx(k) == i) {
        j = k;
        break;
      }
    }
    if (j < -6) continue;
    const double mj = pp.am(j);
    if (!(mj > 0)) continue;
    const double qj = pp.ichrge(j);
    double f = 0;
    switch (b.iofnbr) {
    case 1: f = std::exp(-0.128 * (mj / amu) * r); break;
    case 2: f = (amu / mj) / std::cbrt(z) / 1.5; break;
    case 3: f = 1.5 * (amu / mj) / std::cbrt(z); break;
    default: f = std::pow(amu / mj, 0.81) / std::pow(a, 0.27) / 1.54; break;
    }
    b.fnbrem(i, m) = f;
    b.alrdcs(i, m) = std::log(f * b.aabrem(m) * kSqrtE * mj) - b.iofcbr * atffac.fclmbz(iz) +
                     std::log(kSqrtE * b.apbrem(m) * mj) / z;
    b.pcbrem(i, m) = -b.cstbre(m) * qj * qj * qj * qj * b.alrdcs(i, m) * (kMe / mj) * (kMe / mj);
  }
}

// Largest photon fraction of a particle of mass m and total energy e in material m.
double maximum_fraction(double m, double e, int ip, int mat) {
  const Brprhv& b = brprhv;
  const double fn = b.fnbrem(ip, mat), den = m - kInvSqrtE / b.aabrem(mat);
  if (!(fn > 0) || den == 0) return 0;
  return 1 / (1 + (m * m * kSqrtE / 2) / (e * fn) / den);
}

// v dsigma/dv (1/cm) without the dielectric suppression at fraction v for the set-up in cmpair;
// 0 where it is negative or not a number.
double brems_density(double v) {
  const Cmpair& c = cmpair;
  const Brprhv& b = brprhv;
  if (v >= 0.999999999999999) return 0;
  const int m = c.matbre, i = c.ipproj;
  const double delta = c.amproj * c.amproj * v / (2 * c.eproj * (1 - v));
  const double phi = b.alrdcs(i, m) - std::log(1 + kE * b.aabrem(m) * delta) -
                     std::log(1 + kE * b.apbrem(m) * delta) / c.z;
  const double q4 = static_cast<double>(c.ichrg2) * c.ichrg2;
  const double f = b.cstbre(m) * c.amsqrt * (1 - v + 0.75 * v * v) * phi * q4;
  return f >= 0 ? f : 0;
}

} // namespace

double dksbdv(double& vvv) {
  const double f = brems_density(vvv);
  return 1e10 * (cmpair.eproj - cmpair.amproj) * f;
}

double dsbrdv(double& avvv) {
  const double v = std::exp(avvv);
  const double f = brems_density(v);
  if (f == 0) return 0;
  const double vc = kMe * brprhv.vcr0br(cmpair.matbre) / cmpair.amproj;
  const double g = 1 / (1 + (vc / v) * (vc / v));
  return 1e10 * f * g;
}

void heabre(int kprj, int mmat, double ekin, double& dedxbr, double ekthre) {
  if (lfirst) {
    lfirst = false;
    announce_options();
  }
  int k = std::abs(kprj);
  if (k > 1000) k = -(k % 1000);
  dedxbr = 0;
  if (k == -2) return;
  Cmpair& c = cmpair;
  const double m = paprop.am(k);
  c.amproj = m;
  c.eproj = ekin + m;
  c.amsqrt = (kMe / m) * (kMe / m);
  c.z = qvzmat.ztar(mmat);
  c.matbre = mmat;
  c.ipproj = dpdxcm.ijdpdx(k);
  c.ichrg2 = paprop.ichrge(k) * paprop.ichrge(k);
  if (c.ipproj < 1 || !(m > 0) || !(ekin > 0)) return;
  if (brprhv.cstbre(mmat) <= 5e-16) prepare_material(mmat);
  const double vmax = maximum_fraction(m, c.eproj, c.ipproj, mmat);
  const double vb = ekthre / ekin;
  c.vthres = std::isnan(vmax) ? vb : std::min(vb, vmax);
  if (c.vthres < 0) c.vthres = 0;
  if (kprj > 0) {
    if (c.vthres > 0) dedxbr = 1e-10 * dgausf(dksbdv, 0.0, c.vthres, 1e-4);
    return;
  }
  // Without a photon threshold the cross section diverges (no lower limit of ln v).
  if (!(ekthre > 0))
    flabrt("HEABRE", "BREMSSTRAHLUNG THRESHOLD <= 0 IN MATERIAL " + std::to_string(mmat) + " " +
                         std::string(rt::trim_right(chqvzm.matnam(mmat).view())));
  if (c.vthres > 0 && c.vthres < vmax)
    dedxbr = 1e-10 * dgausf(dsbrdv, std::log(c.vthres), std::log(vmax), 1e-4);
}

void hvbrem(int ij, double ekin, double pla, double txx, double tyy, double tzz, double txxpol,
            double tyypol, double tzzpol, double wee, int mmat, int imat) {
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  const Brprhv& b = brprhv;
  Hvtemp& h = hvtemp;
  g.np = g.np0 = 0;
  g.tv = g.tvrecl = g.tvheav = 0;
  r.ibres = r.ichbln = 0;
  r.pxres = r.pyres = r.pzres = r.ptres = 0;
  const auto unchanged = [&] {
    g.np = 1;
    g.set(1, ij, ekin, pla, txx, tyy, tzz, wee, txxpol, tyypol, tzzpol);
  };
  const double m = paprop.am(ij);
  const double z = qvzmat.ztar(mmat);
  const int ip = dpdxcm.ijdpdx(ij);
  if (!(z > 0) || ip < 1 || !(m > 0) || ekin * ekin < std::max(2000 * m * m / z, kLowestT2))
    return unchanged();
  if (!b.lhbrem(mmat)) flabrt("HVBREM", "BREMSSTRAHLUNG OFF IN MATERIAL");
  const double e = ekin + m;
  const double delta0 = m * m / (2 * e);
  const double vmax = maximum_fraction(m, e, ip, mmat);
  const double vt = std::max(b.t0brem(mmat), 0.0) / ekin;
  const double vc = kMe * b.vcr0br(imat) / m;
  const double alr = b.alrdcs(ip, mmat);
  // The caller only asks for a photon above a positive threshold below the maximum; anything
  // else has no cross section.
  if (!(vmax > 0) || !(vt > 0) || !(vt < vmax) || !(alr > 0)) return unchanged();
  const double lnratio = std::log(vmax / vt);
  const double eaa = kE * b.aabrem(mmat), eap = kE * b.apbrem(mmat);
  const auto screening = [&](double v) {
    const double d = delta0 * v / (1 - v);
    return alr - std::log(1 + eaa * d) - std::log(1 + eap * d) / z;
  };
  int nneg = 0;
  double v = 0;
  for (int trial = 1;; ++trial) {
    if (trial > kMaxTrials) flabrt("HVBREM", "NO PHOTON ENERGY AFTER 1000000 TRIALS");
    ++h.ismpef;
    v = vt * std::exp(flrndm() * lnratio);
    const double f1 = 1 - v + 0.75 * v * v;
    double r2 = flrndm();
    if (r2 >= f1) continue;
    r2 /= f1;
    const double s = screening(v) / alr;
    if (s < 0) {
      if (++nneg > 5) {
        if (screening(vt) <= 0) return unchanged();
        nneg = 0;
      }
      continue;
    }
    const double f2 = s / (1 + (vc / v) * (vc / v));
    h.fwrngm = std::max(h.fwrngm, f2);
    if (f2 > 1) ++h.iwrngr;
    if (f2 < h.frejmx) {
      h.frejmx = f2;
      h.vvrjmx = v;
    }
    if (r2 < f2) break;
  }
  const double k = v * ekin;
  const double t1 = ekin - k;
  g.np = 2;
  g.kpart(1) = ij;
  g.tki(1) = t1;
  g.plr(1) = std::sqrt((2 * m + t1) * t1);
  g.cxr(1) = txx;
  g.cyr(1) = tyy;
  g.czr(1) = tzz;
  g.wei(1) = wee;
  g.agesec(1) = 0;
  g.infext(1) = 0;
  g.kpart(2) = 7;
  g.tki(2) = g.plr(2) = k;
  g.wei(2) = wee;
  g.agesec(2) = 0;
  g.infext(2) = 0;
  g.cxrpol(2) = -2;
  g.cyrpol(2) = g.czrpol(2) = 0;

  // Photon angle: dP ~ dcos(theta)/(1 - beta cos(theta))^2, through xi = (E - p)/(E - p cos).
  const double x = (m / e) * (m / e);
  const double emp =
      x < 0.001 ? (x / 2) * e * (1 + (x / 4) * (1 + (x / 2) * (1 + 0.625 * x))) : e - pla;
  const double ximin = emp / (e + pla);
  double xi = 0;
  for (int n = 0;; ++n) {
    if (n >= 1000) flabrt("HVBREM", "NO PHOTON ANGLE AFTER 1000 TRIALS");
    xi = 1 - flrndm();
    if (xi > ximin) break;
  }
  double cost = (e - emp / xi) / pla, sint;
  if (cost > 0.9999) {
    const double a = emp / pla;
    const double s2 = std::max(((1 - xi) / (xi * xi)) * a * ((1 + e / pla) * xi - a), 0.0);
    sint = std::sqrt(s2);
    cost = std::sqrt((1 - sint) * (1 + sint));
  } else {
    sint = std::sqrt((1 - cost) * (1 + cost));
  }
  double cphi, sphi;
  radiation::disc_azimuth("HVBREM", cphi, sphi);
  double cx, cy, cz;
  radiation::turn_to_lab(txx, tyy, tzz, cphi * sint, sphi * sint, cost, cx, cy, cz,
                         " Hvbrem TXYZ:", 1e-13);
  g.cxr(2) = cx;
  g.cyr(2) = cy;
  g.czr(2) = cz;
  const double dp = pla - g.plr(1);
  r.pxres = dp * txx - k * cx;
  r.pyres = dp * tyy - k * cy;
  r.pzres = dp * tzz - k * cz;
  if (std::fabs(txxpol) > 1 || flrndm() < k / ekin) {
    g.cxrpol(1) = -2;
    g.cyrpol(1) = g.czrpol(1) = 0;
  } else {
    g.cxrpol(1) = txxpol;
    g.cyrpol(1) = tyypol;
    g.czrpol(1) = tzzpol;
  }
}

} // namespace voran
