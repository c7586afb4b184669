// Hooks of the transport and of the scoring that a user may replace: interactions, importance
// and step control, user media, residual nuclei, scoring weights and special binnings, decay
// biasing directions, nuclear form factors and a user event generator.  Every argument is
// passed by reference; the hooks may write the non-const ones.
#pragma once

namespace voran {

// After an interaction or decay whose npsecn products are in genstk.
void mdstck(const int& iflag, const int& npsecn);

// Importance ratio fimp of a crossing from region mreg into newreg (default 1).
void usimbs(const int& mreg, const int& newreg, double& fimp);

// Step about to be taken in region mreg; may shorten it (default: a step longer than 1 cm is
// halved).
void usimst(const int& mreg, double& step);

// Particle in a material flagged for user treatment; may change energy, momentum, weight and
// direction.
void usrmed(const int& ij, double& eksco, double& pla, double& wee, const int& mreg,
            const int& newreg, const double& xx, const double& yy, const double& zz, double& txx,
            double& tyy, double& tzz);

// Every residual nucleus: charge, mass number, isomer state, position, region and weight.
void usrrnc(const int& iz, const int& ia, const int& is, const double& x, const double& y,
            const double& z, const int& mreg, const double& wee, const int& icall);

// Factor on an energy-deposition, star or residual-nucleus contribution (default 1; clears
// scohlp.lsczer).
double comscw(const int& ij, const double& xa, const double& ya, const double& za, const int& mreg,
              const double& rull, const int& llo, const int& icall);

// Factor on a fluence, current or yield contribution (default 1; clears scohlp.lsczer).
double fluscw(const int& ij, const double& pla, const double& txx, const double& tyy,
              const double& tzz, const double& wee, const double& xx, const double& yy,
              const double& zz, const int& nreg, const int& iolreg, const int& llo,
              const int& nsurf);

// Before the deposit points 0..ntruck of a step are binned; may move them.
void endscp(const int& ij, const int& ntruck, double* xtruck, double* ytruck, double* ztruck,
            const int& mreg, const int& llo, const int& icall);

// Before the track points 0..ntruck of a step are binned for fluence; may move them.
void fldscp(const int& ij, const double& pla, const double& txx, const double& tyy,
            const double& tzz, const int& ntruck, double* xtruck, double* ytruck, double* ztruck,
            const int& nreg, const int& iolreg, const int& llo, const int& icall);

// Special binnings: the user variable (default 0), the lattice index (default latcll) and the
// region index (default mreg) of a contribution.
double fusrbv(const int& ij, const double& pcontr, const double& xa, const double& ya,
              const double& za, const int& mreg, const int& icall);
int lusrbl(const int& ij, const double& pcontr, const double& xa, const double& ya,
           const double& za, const int& mreg, const int& latcll, const int& icall);
int musrbr(const int& ij, const double& pcontr, const double& xa, const double& ya,
           const double& za, const int& mreg, const int& latcll, const int& icall);

// Preferred decay direction for particle ij and the biasing parameter as result (default: +z
// and 0.25).  The caller does not bias when the result is below 5e-16 or |udcdrb| > 1.
double udcdrl(const int& ij, const int& kpb, const int& ndcy, double& udcdrb, double& vdcdrb,
              double& wdcdrb);

// Nuclear form factor at momentum transfer squared qu2 in a medium of charge zmediu and mass
// number amediu.  A result below -5e-16 (the default -1) asks the caller for its own.
double formfu(const int& ij, const double& qu2, const double& zmediu, const double& amediu);

// A user event generator for an inelastic interaction; the default stops the run.
void eventu(const int& ij, const double& poo, const double& eke, const double& txi,
            const double& tyi, const double& tzi, const double& we, const int& imat);

} // namespace voran
