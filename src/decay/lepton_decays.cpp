// Leptonic decays with V-A matrix elements: the three-body samplers at rest with and without
// parent spin, the muon and leptonic tau decays with polarisation and direction biasing, and
// the two-body leptonic decays of charged pions and kaons with the lepton's spin.
#include <cmath>

#include "decay/decay_kinematics.hpp"
#include "decay/decays.hpp"
#include "decay/direction_biasing.hpp"
#include "nuclear/explod.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/dcdrbs.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

constexpr double kTiny = 5e-16;
constexpr double kSinSqZero = 2.5e-31;
// Bound of the rejection loop: the acceptance never falls below a few per cent, so reaching it
// means a broken matrix element or envelope.
constexpr int kMaxTrials = 10000000;

// One three-body configuration at rest (index 0 charged lepton, 1 and 2 the neutral ones)
// accepted with the weight coef * ama * E3 * (1 - pol cos theta3) * (p1.p2); pol = 0 gives the
// spin-free weight.
void lepton_sample(const char* routine, const char* warning, double ama, const double* am,
                   double coef, double pol, double* e, double* px, double* py, double* pz) {
  const double elemax = lepton_envelope(ama, am[0]);
  for (int n = 0;; ++n) {
    if (n >= kMaxTrials) flabrt(routine, "REJECTION LOOP DID NOT CONVERGE");
    explod(3, am, ama, e, px, py, pz);
    const double p12 = e[0] * e[1] - (px[0] * px[1] + py[0] * py[1] + pz[0] * pz[1]);
    double elemat = coef * ama * e[2] * p12;
    if (pol != 0) {
      const double p3 = std::sqrt(px[2] * px[2] + py[2] * py[2] + pz[2] * pz[2]);
      const double cth3 = p3 > 0 ? pz[2] / p3 : 0.0;
      elemat *= 1 - cth3 * pol;
    }
    if (elemat > elemax) rt::write_l(iounit::lunerr, warning, elemax, elemat);
    if (elemat >= flrndm() * elemax) return;
  }
}

// Turns the three momenta so that product kpdcdr follows the direction sampled by dodcdb.
void lepton_steer(double* px, double* py, double* pz, double& wcrrtn) {
  double cx, cy, cz;
  dodcdb(cx, cy, cz, wcrrtn);
  const int k = dcdrbs.kpdcdr - 1;
  const DecayTurn turn(px[k], py[k], pz[k], cx, cy, cz);
  for (int i = 0; i < 3; ++i) turn.apply(px[i], py[i], pz[i]);
}

void lepton_out(const double* e, const double* px, const double* py, const double* pz, double& etl,
                double& pxl, double& pyl, double& pzl, double& etb, double& pxb, double& pyb,
                double& pzb, double& etn, double& pxn, double& pyn, double& pzn) {
  etl = e[0], pxl = px[0], pyl = py[0], pzl = pz[0];
  etb = e[1], pxb = px[1], pyb = py[1], pzb = pz[1];
  etn = e[2], pxn = px[2], pyn = py[2], pzn = pz[2];
}

// The muon decay and the leptonic tau decay: products codes[0..2] with the helicities hel2 and
// hel3 of the two neutral ones, spo the parent's sign for the spin weight.
void lepton_decay(const char* name, int ij, double ekin, double txx, double tyy, double tzz,
                  double& txxpol, double& tyypol, double& tzzpol, double we, const int* codes,
                  double spo, double hel2, double hel3) {
  Genstk& g = genstk;
  Dcdrbs& d = dcdrbs;
  decay_genstk_room(name, 3 - (g.np - g.np0));
  const int np1 = g.np0 + 1, np2 = g.np0 + 2, np3 = g.np0 + 3;
  g.np = g.np0 + 3;
  for (int k = 0; k < 3; ++k) g.kpart(np1 + k) = codes[k];
  const double ama = paprop.am(ij);
  const DecayBoost b(ama, ekin, txx, tyy, tzz);
  const double am3[3] = {paprop.am(codes[0]), paprop.am(codes[1]), paprop.am(codes[2])};
  d.ldcdbc = false;
  double wcrrtn = 1;
  const bool bias = ij >= -6 && ij <= 64 && d.ldcdrb(ij) && d.l3bddb;
  if (std::fabs(txxpol) > 1) {
    if (bias) stdcdb(ij, codes[0], codes[1], codes[2], b.etax, b.etay, b.etaz, b.gamcms, b.ldcrst);
    lepdcy(ama, am3[0], am3[1], am3[2], g.tki(np1), g.cxr(np1), g.cyr(np1), g.czr(np1), g.tki(np2),
           g.cxr(np2), g.cyr(np2), g.czr(np2), g.tki(np3), g.cxr(np3), g.cyr(np3), g.czr(np3),
           wcrrtn);
  } else {
    decay_spin_renorm(name, txxpol, tyypol, tzzpol);
    const double s2 = txxpol * txxpol + tyypol * tyypol;
    const bool lsmpan = !(s2 > kSinSqZero);
    double sinth0 = 0, costh0 = 1, sinph0 = 0, cosph0 = 1;
    if (!lsmpan) {
      sinth0 = std::sqrt(s2);
      costh0 = tzzpol;
      sinph0 = tyypol / sinth0;
      cosph0 = txxpol / sinth0;
    }
    if (bias) {
      stdcdb(ij, codes[0], codes[1], codes[2], b.etax, b.etay, b.etaz, b.gamcms, b.ldcrst);
      decay_bias_axis_to_spin_frame(lsmpan, tzzpol, sinth0, costh0, sinph0, cosph0);
    }
    lepdcp(ama, am3[0], am3[1], am3[2], spo, g.tki(np1), g.cxr(np1), g.cyr(np1), g.czr(np1),
           g.tki(np2), g.cxr(np2), g.cyr(np2), g.czr(np2), g.tki(np3), g.cxr(np3), g.cyr(np3),
           g.czr(np3), wcrrtn);
    for (int k = np1; k <= np3; ++k) {
      const double u = g.cxr(k), v = g.cyr(k), w = g.czr(k);
      if (!lsmpan) {
        g.cxr(k) = u * cosph0 * costh0 - v * sinph0 + w * cosph0 * sinth0;
        g.cyr(k) = u * sinph0 * costh0 + v * cosph0 + w * sinph0 * sinth0;
        g.czr(k) = w * costh0 - u * sinth0;
      } else {
        g.czr(k) = w * tzzpol;
      }
    }
  }
  for (int k = np1; k <= np3; ++k) {
    g.wei(k) = we * wcrrtn;
    decay_to_lab(k, am3[k - np1], b);
  }
  g.cxrpol(np1) = -2;
  g.cyrpol(np1) = 0;
  g.czrpol(np1) = 0;
  g.cxrpol(np2) = hel2 * g.cxr(np2);
  g.cyrpol(np2) = hel2 * g.cyr(np2);
  g.czrpol(np2) = hel2 * g.czr(np2);
  g.cxrpol(np3) = hel3 * g.cxr(np3);
  g.cyrpol(np3) = hel3 * g.cyr(np3);
  g.czrpol(np3) = hel3 * g.czr(np3);
}

} // namespace

double lepton_envelope(double ma, double ml) {
  const double a2 = ma * ma, l2 = ml * ml;
  return (a2 + l2) * (a2 + l2) / a2 * (a2 - l2 + std::sqrt(a2 * a2 + l2 * l2 - 3 * a2 * l2));
}

void lepdcy(double ama, double aml, double amb, double amn, double& etl, double& pxl, double& pyl,
            double& pzl, double& etb, double& pxb, double& pyb, double& pzb, double& etn,
            double& pxn, double& pyn, double& pzn, double& wcrrtn) {
  wcrrtn = 1;
  const double am[3] = {aml, amb, amn};
  double e[3], px[3], py[3], pz[3];
  lepton_sample("LEPDCY", " *** LEPDCY:ELEMAX,ELEMAT ***", ama, am, 32, 0, e, px, py, pz);
  if (dcdrbs.ldcdbc) lepton_steer(px, py, pz, wcrrtn);
  lepton_out(e, px, py, pz, etl, pxl, pyl, pzl, etb, pxb, pyb, pzb, etn, pxn, pyn, pzn);
}

void lepdcp(double ama, double aml, double amb, double amn, double pol, double& etl, double& pxl,
            double& pyl, double& pzl, double& etb, double& pxb, double& pyb, double& pzb,
            double& etn, double& pxn, double& pyn, double& pzn, double& wcrrtn) {
  wcrrtn = 1;
  const double am[3] = {aml, amb, amn};
  double e[3], px[3], py[3], pz[3];
  if (dcdrbs.ldcdbc) {
    lepton_sample("LEPDCP", " *** LEPDCP_B:ELEMAX,ELEMAT ***", ama, am, 32, 0, e, px, py, pz);
    lepton_steer(px, py, pz, wcrrtn);
    const double p3 = std::sqrt(px[2] * px[2] + py[2] * py[2] + pz[2] * pz[2]);
    const double cth3 = p3 > 0 ? pz[2] / p3 : 0.0;
    wcrrtn *= 1 - cth3 * pol;
  } else {
    lepton_sample("LEPDCP", " *** LEPDCP:ELEMAX,ELEMAT ***", ama, am, 16, pol, e, px, py, pz);
  }
  lepton_out(e, px, py, pz, etl, pxl, pyl, pzl, etb, pxb, pyb, pzb, etn, pxn, pyn, pzn);
}

void muodcy(int ij, double /*pla*/, double ekin, double txx, double tyy, double tzz, double& txxpol,
            double& tyypol, double& tzzpol, double we) {
  if (ij == 10) {
    const int codes[3] = {4, 28, 5};
    lepton_decay("Muodcy", ij, ekin, txx, tyy, tzz, txxpol, tyypol, tzzpol, we, codes, 1, 1, -1);
  } else {
    const int codes[3] = {3, 27, 6};
    lepton_decay("Muodcy", ij, ekin, txx, tyy, tzz, txxpol, tyypol, tzzpol, we, codes, -1, -1, 1);
  }
}

void taldcy(int ij, double /*pla*/, double ekin, double txx, double tyy, double tzz, double& txxpol,
            double& tyypol, double& tzzpol, double we) {
  const double u = 0.3518 * flrndm();
  const bool electron = u < 0.1783;
  if (ij == 41) {
    const int codes[3] = {electron ? 4 : 10, 44, electron ? 5 : 27};
    lepton_decay("Taldcy", ij, ekin, txx, tyy, tzz, txxpol, tyypol, tzzpol, we, codes, 1, 1, -1);
  } else {
    const int codes[3] = {electron ? 3 : 11, 43, electron ? 6 : 28};
    lepton_decay("Taldcy", ij, ekin, txx, tyy, tzz, txxpol, tyypol, tzzpol, we, codes, -1, -1, 1);
  }
}

void pikdcy(int ij, double /*pla*/, double ekin, double txx, double tyy, double tzz, double we,
            int& kp1, int& kp2) {
  Genstk& g = genstk;
  Dcdrbs& d = dcdrbs;
  decay_genstk_room("Pikdcy", 2 - (g.np - g.np0));
  const int np1 = g.np0 + 1, np2 = g.np0 + 2;
  g.np = g.np0 + 2;
  const bool positive = ij == 13 || ij == 15;
  if (kp1 < 1 || kp2 < 1) {
    kp1 = positive ? 10 : 11;
    kp2 = positive ? 27 : 28;
  }
  const double signpo = positive ? -1.0 : 1.0;
  g.kpart(np1) = kp1;
  g.kpart(np2) = kp2;
  const double umo = paprop.am(ij);
  const double ammuo = paprop.am(kp1), amnum = paprop.am(kp2);
  const DecayBoost b(umo, ekin, txx, tyy, tzz);

  const double ecmsnu = ((umo - ammuo) * (umo + ammuo) + amnum * amnum) * 0.5 / umo;
  const double ecmsmu = umo - ecmsnu;
  const double pcms = std::sqrt((ecmsnu - amnum) * (ecmsnu + amnum));

  double dx, dy, dz;
  double wcrrtn = 1;
  if (ij >= -6 && ij <= 64 && d.ldcdrb(ij)) {
    stdcdb(ij, kp1, kp2, 0, b.etax, b.etay, b.etaz, b.gamcms, b.ldcrst);
    if (d.ldcdbc) {
      double nx, ny, nz;
      dodcdb(nx, ny, nz, wcrrtn);
      dx = -nx, dy = -ny, dz = -nz;
    } else {
      raco(dx, dy, dz);
    }
  } else {
    d.ldcdbc = false;
    raco(dx, dy, dz);
  }
  const double pxcms = pcms * dx, pycms = pcms * dy, pzcms = pcms * dz;
  double gammcm = ecmsmu / ammuo;
  double etamx = pxcms / ammuo, etamy = pycms / ammuo, etamz = pzcms / ammuo;

  // The neutrino's momentum seen from the lepton rest frame gives the spin axis.
  const double ep = etamx * pxcms + etamy * pycms + etamz * pzcms;
  const double f = ecmsnu + ep / (gammcm + 1);
  const double qx = -pxcms - etamx * f, qy = -pycms - etamy * f, qz = -pzcms - etamz * f;
  const double q = std::sqrt(qx * qx + qy * qy + qz * qz);
  g.cxrpol(np2) = signpo * qx / q;
  g.cyrpol(np2) = signpo * qy / q;
  g.czrpol(np2) = signpo * qz / q;
  const double sx = -signpo * qx / q, sy = -signpo * qy / q, sz = -signpo * qz / q;
  g.cxrpol(np1) = sx;
  g.cyrpol(np1) = sy;
  g.czrpol(np1) = sz;
  // Spin four-vector in the parent rest frame.
  const double pl0cms = sx * etamx + sy * etamy + sz * etamz;
  const double plxcms = sx + etamx * pl0cms / (gammcm + 1);
  const double plycms = sy + etamy * pl0cms / (gammcm + 1);
  const double plzcms = sz + etamz * pl0cms / (gammcm + 1);

  g.wei(np1) = g.wei(np2) = we * wcrrtn;
  if (b.ldcrst) {
    g.plr(np1) = g.plr(np2) = pcms;
    g.cxr(np1) = dx, g.cyr(np1) = dy, g.czr(np1) = dz;
    g.cxr(np2) = -dx, g.cyr(np2) = -dy, g.czr(np2) = -dz;
    g.tki(np1) = ecmsmu - ammuo;
    g.tki(np2) = ecmsnu - amnum;
    return;
  }
  // Lepton.
  const double e = pxcms * b.etax + pycms * b.etay + pzcms * b.etaz;
  g.tki(np1) = b.gamcms * ecmsmu + e - ammuo;
  {
    const double fl = e / (b.gamcms + 1) + ecmsmu;
    const double px = pxcms + b.etax * fl, py = pycms + b.etay * fl, pz = pzcms + b.etaz * fl;
    const double p = std::sqrt(px * px + py * py + pz * pz);
    g.plr(np1) = std::sqrt(g.tki(np1) * (g.tki(np1) + 2 * ammuo));
    g.cxr(np1) = px / p, g.cyr(np1) = py / p, g.czr(np1) = pz / p;
  }
  // Neutrino.
  {
    double t = b.gamcms * ecmsnu - e - amnum;
    if (t < 0) t = 0;
    g.tki(np2) = t;
    const double fn = -e / (b.gamcms + 1) + ecmsnu;
    const double px = -pxcms + b.etax * fn, py = -pycms + b.etay * fn, pz = -pzcms + b.etaz * fn;
    const double p = std::sqrt(px * px + py * py + pz * pz);
    g.plr(np2) = std::sqrt(t * (t + 2 * amnum));
    g.cxr(np2) = px / p, g.cyr(np2) = py / p, g.czr(np2) = pz / p;
  }
  // Spin four-vector to the laboratory.
  const double es = b.etax * plxcms + b.etay * plycms + b.etaz * plzcms;
  double pl0lab = b.gamcms * pl0cms + es;
  const double fs = es / (b.gamcms + 1) + pl0cms;
  const double plxlab = plxcms + b.etax * fs, plylab = plycms + b.etay * fs,
               plzlab = plzcms + b.etaz * fs;
  const double c = pl0lab * pl0lab - (plxlab * plxlab + plylab * plylab + plzlab * plzlab);
  if (pl0lab != 0) {
    const double dev = (c + 1) / (pl0lab * pl0lab);
    if (std::fabs(c + 1) > 2e-12 && std::fabs(dev) < 0.01) pl0lab *= std::sqrt(1 - dev);
  }
  // Into the lepton rest frame reached from the laboratory.
  const double tl = g.tki(np1);
  const double gp = (tl + ammuo) / ammuo;
  const double ex = g.cxr(np1) * g.plr(np1) / ammuo, ey = g.cyr(np1) * g.plr(np1) / ammuo,
               ez = g.czr(np1) * g.plr(np1) / ammuo;
  const double epv = ex * plxlab + ey * plylab + ez * plzlab;
  const double fm = pl0lab - epv / (gp + 1);
  const double plxmcm = plxlab - ex * fm, plymcm = plylab - ey * fm, plzmcm = plzlab - ez * fm;
  const double pm = std::sqrt(plxmcm * plxmcm + plymcm * plymcm + plzmcm * plzmcm);
  g.cxrpol(np1) = plxmcm / pm;
  g.cyrpol(np1) = plymcm / pm;
  g.czrpol(np1) = plzmcm / pm;
}

} // namespace voran
