// Photonuclear interactions of muons: the options of the process (switch per material, mixture
// and multipliers of the vector-dominance components) and the working values of the
// differential cross section for the current projectile, material and point. Energies in GeV,
// Q2 in GeV2, photoabsorption cross sections in microbarn.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Cmphnu {
  double ampphn = 0;                  // projectile mass m
  double amtphn = 0;                  // target atomic weight A
  double eprphn = 0;                  // projectile total energy E
  double pprphn = 0;                  // projectile momentum p
  double qph2mn = 0, qph2mx = 0;      // Q2 limits at the current v
  double vvphmn = 0, vvphmx = 0;      // lowest and highest energy fraction v
  double rhophn = 0;                  // density of the material
  double cstphn = 0;                  // constant, 1/cm per microbarn
  double gxshdw = 0;                  // nuclear shadowing factor at the current v
  double amnphn = 0.93149432;         // nucleon mass
  double a13phn = 0;                  // A^(1/3)
  double amphn1 = 0.7348469228349535; // masses of the two vector-meson components
  double amphn2 = 1.3416407864998738;
  double asqph1 = 0.54, asqph2 = 1.8;  // their squares
  double epsph1 = 0, epsph2 = 0;       // m1/E, m2/E
  double fr1phn = 0.75, fr2phn = 0.25; // weights of the two components
  double sgphub = 0;                   // nuclear photoabsorption cross section at the current point
  double xlnphn = 0.25;                // weight of the longitudinal components
  double aocphn = 0;                   // atoms per barn cm of the material
  double zphnmn = 0, zphnmx = 0;       // Q2 limits over m1^2
  double wphnmn = 0, wphnmx = 0;       // Q2 limits over m2^2
  double eouphn = 0, pouphn = 0;       // outgoing muon energy and momentum
  double amphsq = 0;                   // m^2
  double enhphn = 0;                   // energy transfer
  double qu2phn = 0;                   // kinematic limit of Q2
  double cstphv = 0;
  double arsqp1 = 0, arsqp2 = 0;
  double amrphe = 0;
  double t1mvov = 0;
  double phnord = 1, phnexo = 1, phnstr = 1, phnexs = 1; // switches of four groups of terms
  double amrp1n = 0.7888903958479891;                    // constant of the non-leading terms
  double vsq44v = 0, vvsqrd = 0, epssq1 = 0, epssq2 = 0;
  double rrphn1 = 0, rrsqr1 = 0, rrphn2 = 0, rrsqr2 = 0;
  double yess1t = 1, yess2t = 1, yess1l = 1, yess2l = 1; // multipliers of the components
  double afactz = 0, aloga1 = 0, difzph = 0, phozp1 = 0, alogb1 = 0;
  double dphnsq = 0, denphn = 0;
  double zmtphn = 0; // Z of the material
  int matphn = 0;    // material of the current set-up (0: none)
  int ipphnu = 0;    // particle class of the current set-up (0: none)
  // Per material: 0 off, 1 on, 2 on without hadron production.
  rt::FArray<int, rt::Dim{1, dimpar::mxxmdf}> jflphn{};
  bool lphncl = false; // v close to eps1: series forms used
};
inline Cmphnu cmphnu;

} // namespace voran
