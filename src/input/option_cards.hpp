// Readers of the option cards of the electromagnetic shower, the energy loss, multiple
// scattering and low-energy neutrons: WYDCUT (shower transport and production cut-offs),
// WYD-BIAS (shower biasing), IONFLUCT (ionisation fluctuations and ionisation data), MULSOPT
// and MCSTHRES (multiple-scattering options and thresholds), LOW-NEUT and LOW-MAT (group
// structure of the neutron library and the library media of the materials).
//
// what is the card's WHAT(1..6), sdum the first eight characters of its SDUM. Names in the
// numeric fields have already been turned into numbers. Ranges of regions or materials are
// first, last, step; the defaults a reader applies (and the values it clamps) are written back
// into `what` when it is writable; the const forms, used by the card dispatch, work on a copy.
// A range that reaches beyond the region (20000) or material (710) tables stops the run with a
// message naming the card and the limit.
#pragma once
#include <string_view>

namespace voran {

// WYDCUT: SDUM "ELPO-THR", "ANNH-THR", "PHOT-THR", "PHO2-THR" lower limits of single processes
// per material; "PROD-CUT" production thresholds per material; anything else the transport
// cut-offs per region.
void wydcts(double* what, std::string_view sdum);
void wydcts(const double* what, std::string_view sdum);

// WYD-BIAS: blank SDUM or one containing "LPBWYD": leading-particle biasing per region;
// "LAMBWYD", "LAMBPAIR", "LAMBBREM", "LBRRWYD", "LBRRPAIR", "LBRRBREM": mean-free-path biasing
// per material. Any other word stops the run.
void wydbss(double* what, std::string_view sdum);
void wydbss(const double* what, std::string_view sdum);

// IONFLUCT: SDUM "PRIM-ION" and "SECO-ION" the primary- and secondary-ionisation data per
// material; anything else the fluctuation switches per material and the algorithm levels.
void iflcrd(double* what, std::string_view sdum);
void iflcrd(const double* what, std::string_view sdum);

// MULSOPT: SDUM "GLOBAL", "GLOBHAD", "GLOBWYD" the global single-scattering switches and step
// parameters; anything else the per-material options (with "MLSH-ON"/"MLSH-OFF" and
// "FANO-ON"/"FANO-OFF").
void mlscrd(double* what, std::string_view sdum);
void mlscrd(const double* what, std::string_view sdum);

// MCSTHRES: multiple-scattering kinetic-energy thresholds of primaries (-WHAT(1)) and
// secondaries (-WHAT(2)).
void mthcrd(const double* what, std::string_view sdum);

// LOW-NEUT: low-energy neutron transport on, with the group structure, the upper energy of the
// group treatment, the print level, the thermal groups and the point-wise options.
void lwncrd(const double* what, std::string_view sdum);

// LOW-MAT: ties material WHAT(1) to the library medium WHAT(2..4) with atom density WHAT(6)
// and name SDUM. More library media than the 710 slots, or a material above 710, stops the run.
void lwmcrd(const double* what, std::string_view sdum);

} // namespace voran
