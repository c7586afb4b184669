// The exciton pre-equilibrium stage of the intranuclear cascade: the stage itself, the sampler of
// the residual exciton configuration, the inverse cross sections of nucleon emission, and the
// initial state of a nucleon decay inside a nucleus.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// Exciton pre-equilibrium stage of the residual left in resnuc: emits neutrons and protons into
// genstk step by step until equilibrium or one of its end conditions.
void prepre(double wee, int& nneut, int& nprot, int& nhole, int& ncrhl, int& nneu0, int& npro0,
            int& icycl);

// Sampler of the excitation U left to the exciton configuration after one emission: iflag <= 0
// sets up (mode isampl, number of trials ntent), iflag = 1, 2, ... draws one U into uurnd and
// comes back negated when the trial is rejected.  npart(1) neutrons, npart(2) protons.
void prusmp(int& iflag, int& ntent, int& isampl, double& uurnd, int nhole,
            const rt::FArray<int, rt::Dim{1, 2}>& npart, int nextot, int jemiss, bool& lsprej,
            double erncm, double amnaft, double& flammx, double aefref, double tveff, double ekfcnn,
            double& uumax, double uumin);

// Inverse cross sections (mb) of a neutron and a proton of kinetic energy e (GeV) on the nucleus
// (ztar, atar); bbetaa is the coefficient of the neutron's low-energy form 1 + bbetaa/e, vcoul
// the proton's Coulomb barrier (<= 0: the fitted one).  eex is not read.
double xinneu(double e, double ztar, double atar, double eex, double bbetaa);
double xinpro(double e, double ztar, double atar, double eex, double vcoul);
// Empirical proton-nucleus inelastic cross section (mb) at kinetic energy e in MeV.
double sitsao(double e, int iz, double a);

// Nucleon decay inside a nucleus: the coded channel ijij becomes the pseudo-projectile of slot 30
// (ij = 30) with its product list, and the target isotope is drawn from material imat; ncdcyr
// puts slot 30 and the pseudo-quark back after the event.
void ncdcyi(int& ij, int ijij, int& imat);
void ncdcyr();

} // namespace voran
