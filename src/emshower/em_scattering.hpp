// Elastic Coulomb scattering of electrons and positrons on the atoms of a shower medium: the
// nuclear form-factor correction and single scattering. Energies are total energies in MeV,
// cross sections per cm at the medium's reference density.
#pragma once

namespace voran {

// Ratio of the elastic cross section with nuclear size and recoil to that of point nuclei, on
// an atom drawn from medium mediu, for total energy e, velocity squared beta2 and
// anu = sin(theta/2).
double formfe(int mediu, double e, double beta2, double anu);

// Majorant macroscopic single-scattering cross section of charge icproj (-1, +1) in medium
// `medium`; lextra asks for the safety margin used to sample the distance to a collision.
void smlwyd(int icproj, int medium, double eusplc, double beta2, double& sigmlr, bool lextra);
// One candidate collision sampled with the majorant sigmlr: accepted (loksct, direction turned,
// cossct its cosine) or fictitious (cossct = 1, direction kept).
void emsnsc(int icproj, int medium, double eusplc, double beta2, double sigmlr, double& uu,
            double& vv, double& ww, double& cossct, bool& loksct);
// Distance dtosnc (cm) to the next real collision; with loksct true on entry the direction is
// turned by its deflection.
void emsnbk(int icproj, int medium, double eusplc, double beta2, double& dtosnc, double& uu,
            double& vv, double& ww, bool loksct);

// Moliere multiple scattering of one step. iarg 1: sample the deflection of a step of true
// length ttstep and give the straight segment (length pstep, projection sstep, its direction in
// uu, vv, ww when llda); 2, 3: apply the deflection (straight, field step), sstep out = cos theta;
// 4: the segment was cut to pstep: new true length, keep or resample, or ask for a redo
// (lagain) or a split (lstnew, pstep and sstep then fractions). eusplc, beta2: mid-step total
// energy (MeV) and velocity squared; rhof the density factor; dedx the loss per cm; nldrgn,
// nnwrgn the regions on the two sides of the boundary that cut the segment.
void mulwyd(int iarg, double& eusplc, double& beta2, int medium, int icproj, double& uu, double& vv,
            double& ww, double& ttstep, double& pstep, double& sstep, double rhof, double dedx,
            bool& lmscat, bool& llda, bool& lagain, bool& lstnew, bool lemagn, int nldrgn,
            int nnwrgn);
// Mode 1 of mulwyd for the step loop, without the arguments only the other modes read.
void mulwyd_start(double& eusplc, double& beta2, int medium, int icproj, double& uu, double& vv,
                  double& ww, double& ttstep, double& pstep, double& sstep, double rhof,
                  bool& lmscat, bool& llda, bool& lagain, bool& lstnew);
// Modes 2 (field false) and 3 of mulwyd: the deflection applied to (uu, vv, ww); returns cos theta
// (the sstep of mulwyd) and clears lagain and lstnew.
double mulwyd_apply(bool field, double& uu, double& vv, double& ww, bool llda, bool& lagain,
                    bool& lstnew);

} // namespace voran
