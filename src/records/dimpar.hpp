// Compile-time limits of the shared records.
#pragma once

namespace voran::dimpar {

inline constexpr int mxxrgn = 20000;      // regions
inline constexpr int mxxmdf = 710;        // materials
inline constexpr int mxxmde = 702;        // shower media
inline constexpr int mfstck = 40000;      // main particle stack entries
inline constexpr int mestck = 100;        // shower stack entries
inline constexpr int nktl = 17;           // reduced photon energies of the bremsstrahlung tables
inline constexpr int mostck = 2000;       // optical-photon stack entries
inline constexpr int nblnmx = 45000000;   // storage pool, double words
inline constexpr int mblnmx = 2 * nblnmx; // storage pool, 4-byte words
inline constexpr int mxirrd = 2500;       // irradiation intervals
inline constexpr int nelemx = 80;         // elements
inline constexpr int icomax = 2400;       // compound composition slots
inline constexpr int idmaxp = 450;        // hadron-table entries
inline constexpr int idmxdc = 2000;       // decay channels
inline constexpr int mxoutu = 50;         // output units of the estimators
inline constexpr int mxp = 30000;         // products of one interaction
inline constexpr int mxtrck = 2500;       // track points of one step

inline constexpr int mxheav = 100;  // heavy fragments of one interaction
inline constexpr int kxheav = 30;   // heavy-fragment types
inline constexpr int ichmax = 3110; // shell entries of the energy-loss oscillator model
inline constexpr int mxgthn = 35;   // thermal groups of the low-energy neutron library
inline constexpr int mxglwn = 300;  // groups of the low-energy neutron library
inline constexpr int mxlwwp = 5;    // low-energy neutron weight profiles
inline constexpr int nallwp = 33;   // particle slots of the stopping-power tables
inline constexpr int mxrtdf = 9999; // coordinate-transformation slots

} // namespace voran::dimpar
