// Muon-pair production by photons in the Coulomb field of a nucleus (coherent): the kinematic
// limits, the bounds of the momentum transfer, the differential cross section of one muon, the
// total cross section per nucleus with its sampling table, and the event handed to the main
// stack.
#pragma once

namespace voran {

// Kinematic limits of gamma + nucleus -> mu + X + nucleus for a photon of energy egam, a muon of
// energy fraction xmu at angle cosine cth, nucleus masses am (initial) and amf (final). The
// decimal digits of |jmode| select the checks (threshold, minimum photon energy egamin, maximum
// angle cthmax, momentum limits pmin..pmax); jmode > 0 allows warnings on the error unit. irej
// is 1 when the configuration is impossible.
void klphmu(double& egamin, double& cthmax, double& pmin, double& pmax, double egam, double xmu,
            double cth, double am, double amf, int jmode, int& irej);
// Bounds tmin, tmax (GeV^2) of the squared momentum transfer to the nucleus and the invariant
// mass uu of the other muon and the nucleus.
void tbphmu(double& tmin, double& tmax, double& uu, double egam, double xmu, double ctheta,
            double am, double amf, int& irej);
// d2sigma/(dp dOmega) of one muon (mb per GeV/c per sr); jproc 10 (coherent production with the
// Coulomb correction) is the one process available.
double s2phmu(double egam, double xmu, double theta, double aam, int ia, int iz, int jproc);

// xsgmu: muon-pair production cross section (mb) of a photon of energy engamm (GeV) on the
// nucleus of charge iznum and mass number ianum; leaves the cumulative sampling table in
// phmpcm and the target in resnuc.
void sigpmu(double engamm, int iznum, int ianum, double& xsgmu);

// Makes the muon pair of a shower photon of energy engamm (GeV) on the nucleus of the last
// sigpmu call and puts both muons on the main stack; lpsurv tells whether the photon stays on
// the shower stack (with weight wee).
void pmupev(double engamm, double txx, double tyy, double tzz, double txxpol, double tyypol,
            double tzzpol, double xx, double yy, double zz, int mreg, int mmlatt, double& wee,
            double dunear, double agehlp, int llo, int llouhl, const double* spauhl,
            const int* ispuhl, int& ihsptr, double sgphnc, bool& lpsurv);

} // namespace voran
