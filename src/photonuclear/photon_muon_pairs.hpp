// Muon-pair production by photons: the cross section per nucleus and the event handed to the
// main stack.
#pragma once

namespace voran {

// xsgmu: muon-pair production cross section of a photon of energy engamm (GeV) on the nucleus
// of charge iznum and mass number ianum.
void sigpmu(double engamm, int iznum, int ianum, double& xsgmu);

// Makes the muon pair of a shower photon of energy engamm (GeV) and puts both muons on the main
// stack; lpsurv tells whether the photon stays on the shower stack.
void pmupev(double engamm, double txx, double tyy, double tzz, double txxpol, double tyypol,
            double tzzpol, double xx, double yy, double zz, int mreg, int mmlatt, double& wee,
            double dunear, double agehlp, int llo, int llouhl, const double* spauhl,
            const int* ispuhl, int ihsptr, double sgphnc, bool& lpsurv);

} // namespace voran
