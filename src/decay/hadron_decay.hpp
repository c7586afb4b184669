// Hadron decays through the decay-channel table of the hadron table.
#pragma once

namespace voran {

// Decays, in place and repeatedly, every hadron of the first ihad entries of finpar that is not
// stable in class |istab| (1..4) until only stable ones are left; ihad returns their number.
// A negative istab refuses every channel with a charged lepton among its products.
void decay(int& ihad, int istab);

// Decays one particle (transport code ij, or -kp for hadron-table entry kp without transport
// code, whose mass then follows from pla and ekin) in flight or at rest through decay with
// class 4, biases the direction of a neutrino among two or three products when asked, and
// appends the products to genstk with weight we.  The polarisation is not used.
void chddcy(int ij, double pla, double ekin, double txx, double tyy, double tzz, double txxpol,
            double tyypol, double tzzpol, double we);

// Lorentz transformation of one particle from a rest frame moving with gamma and
// etaeta = gamma*beta along (txx, tyy, tzz) to the laboratory: rest-frame polar cosine csthcm
// about the direction of motion, azimuth (csphcm, snphcm), momentum pcms and energy ecms give
// the laboratory momentum plab, direction cosines and energy etlab.
void trafo(double gamma, double etaeta, double txx, double tyy, double tzz, double csthcm,
           double csphcm, double snphcm, double pcms, double ecms, double& plab, double& cxlab,
           double& cylab, double& czlab, double& etlab);

} // namespace voran
