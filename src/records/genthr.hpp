// Energy thresholds that choose between the hadron-nucleus and nucleus-nucleus interaction
// models, with the half-widths of the uniform smearing of each boundary. Energies in GeV
// (kinetic; per nucleon where marked /n), momenta in GeV/c.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Genthr {
  // Upper kinetic-energy limits of the intranuclear cascade.
  double qornct = 5.0;  // nucleons
  double qorpit = 5.7;  // pions
  double qorkat = 1.0;  // kaons
  double qorkbt = 1.0;  // antikaons
  double qorant = 5.0;  // antinucleons
  double qorhyt = -1.0; // hyperons
  double qoraht = -1.0; // antihyperons
  double pldnct = 0.26; // nucleons, when the pre-equilibrium cascade is off
  // Momentum above which interactions on nuclei (A >= 2) take the dual-parton-model road, and
  // the smearing half-widths of that momentum on nuclei and of the thresholds on hydrogen.
  double phaswt = 5.0;
  double phasmr = 0.3;
  double phnsmr = 0.3;
  double knxhdt =
      1e30; // hadron-nucleus interactions above it go to the dual-parton-model generator
  double knxiot = 1e30; // /n, ion interactions: dual-parton-model generator
  double qmdiot = 1e30; // /n, ion interactions: dEVO generator
  double qmmiot = 1e30; // /n, ion interactions: myQMD generator
  double bmeiot = 1e30; // /n, ion interactions: Boltzmann master equation
  // Smearing half-widths of the boundaries DPM/dEVO, dEVO/myQMD, myQMD/BME, dEVO/BME (/n) and
  // of knxhdt.
  double dpqmsm = 0.5;
  double rqmdmy = 0;
  double qmybme = 0;
  double rqmbme = 0.025;
  double fldpsm = 10000;
  double emnhio = 1e30; // /n, above it a heavy ion's inelastic cross section is always used
  double emxhio = 0;    // /n, highest energy covered by the ion models
  double qvziom = 0;    // /n, light ions (baryon number <= 9) below it have no nuclear interaction
  double emnspi = 0.1;  // per mass unit, lower end of the ion-splitting window
  double emxspi = 5.0;  // per mass unit, upper end of the ion-splitting window
  double ppcmsx = 0; // largest nucleon-nucleon c.m. momentum of the DPM set-up; 0: the beam decides
  int iqmdfc = 0;    // dEVO generator flags: +1, -1, 0 not set
  int iqmdpr = 0;
  // Smearing switches of dpqmsm, rqmdmy, qmybme (with rqmbme), fldpsm, phasmr, phnsmr.
  bool laasmr = true;
  bool lqqsmr = false;
  bool lqbsmr = true;
  bool lfdsmr = true;
  bool lhasmr = true;
  bool lhnsmr = true;
  bool lionsp = false; // ions inside the splitting window are split into nucleons
  bool lknxhp = false; // knxhdt applies to first-generation particles only
  // Momentum (GeV/c) per particle code between the low-energy models and the chain models on
  // hydrogen (and on nuclei for codes that may not take the Glauber road, ijnucr 0).
  rt::FArray<double, rt::Dim{1, 64}> pthrsh{};
  rt::FArray<int, rt::Dim{1, 64}> ijnucr{}; // 1: the code may take the Glauber road on nuclei
  // Smallest laboratory momentum (GeV/c) at which a particle code may diffract.
  rt::FArray<double, rt::Dim{1, 64}> pthdff{};
  Genthr() {
    for (int k = 1; k <= 64; ++k) {
      pthrsh(k) = 5.0;
      pthdff(k) = 5.0;
      ijnucr(k) = (k <= 16 || k == 19 || (k >= 23 && k <= 29)) ? 1 : 0;
    }
    for (int k : {13, 14, 23, 26}) pthrsh(k) = pthdff(k) = 3.5;
    for (int k : {17, 18, 20, 21, 22}) pthrsh(k) = 2.5;
    for (int k = 30; k <= 39; ++k) pthrsh(k) = 2.5;
  }
};
inline Genthr genthr;

} // namespace voran
