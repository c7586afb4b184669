// The hadron table of the interaction models and decay routines, indexed -6..450, with the
// maps between its indices, the particle codes of the transport and the indices of the
// low-energy resonance model.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

inline constexpr int mxpabl = 120; // last index of the resonance model's particle list

// Hadron-table indices of frequently used states.
inline constexpr int kpeta0 = 31;  // eta
inline constexpr int kprhop = 32;  // rho+
inline constexpr int kprho0 = 33;  // rho0
inline constexpr int kprhom = 34;  // rho-
inline constexpr int kpome0 = 35;  // omega
inline constexpr int kpk89p = 36;  // K*(892)+
inline constexpr int kpk890 = 37;  // K*(892)0
inline constexpr int kpk89m = 38;  // K*(892)-
inline constexpr int kpak89 = 39;  // anti-K*(892)0
inline constexpr int kpdepp = 53;  // Delta(1232)++
inline constexpr int kpdelp = 54;  // Delta(1232)+
inline constexpr int kpdel0 = 55;  // Delta(1232)0
inline constexpr int kpdelm = 56;  // Delta(1232)-
inline constexpr int kpphi0 = 96;  // phi
inline constexpr int kpxsi0 = 97;  // Xi0
inline constexpr int kpxsim = 98;  // Xi-
inline constexpr int kps13p = 104; // Sigma(1385)+
inline constexpr int kps130 = 105; // Sigma(1385)0
inline constexpr int kps13m = 106; // Sigma(1385)-
inline constexpr int kpn14p = 208; // N(1440)+
inline constexpr int kpn140 = 209; // N(1440)0
// Decay-routine entries of the same states (0: none).
inline constexpr int kddepp = 0;
inline constexpr int kddelp = 0;
inline constexpr int kddel0 = 0;
inline constexpr int kddelm = 0;
inline constexpr int kdeta0 = 0;
inline constexpr int kdn14p = 0;
inline constexpr int kdn140 = 0;
inline constexpr int kdrhop = 0;
inline constexpr int kdrhom = 0;
inline constexpr int kdrho0 = 210;
inline constexpr int kdome0 = 210;
inline constexpr int kdphi0 = 210;

struct Part {
  static constexpr rt::Dim kHad{-6, dimpar::idmaxp};
  static constexpr rt::Dim kCode{-6, 64};
  using PerHadD = rt::FArray<double, kHad>;
  using PerHadI = rt::FArray<int, kHad>;
  using PerCodeI = rt::FArray<int, kCode>;

  PerHadD am;          // nominal mass (GeV)
  PerHadD ga;          // total width (GeV); 0 for stable and weakly decaying particles
  PerHadD tau;         // mean life (s); 1e18 stable, 0 for resonances
  PerHadD amdisc;      // energy released at rest (GeV), set at start-up
  PerHadD zmnabs;      // lower bound of the Breit-Wigner variable (set by the first ampart call)
  PerHadD atnmna;      // its arctangent
  double atxn14 = 0.0; // upper arctangent bound of the N(1440) two-body table
  double atmn14 = 0.0; // lower arctangent bound of the N(1440) two-body table
  rt::FArray<double, rt::Dim{-10, 10}> rnrn14; // N(1440) two-body probability, 21 points
  PerHadI ich;                                 // charge
  PerHadI ibar;                                // baryon number
  PerHadI isosym;                              // isospin mirror (u and d exchanged), 0 where none
  PerHadI ichcon;                              // antiparticle, 0 where none
  PerHadI k1;                                  // first decay channel
  PerHadI k2;                                  // last decay channel
  PerHadI kptoip;                              // particle code of the entry, 0 if none
  PerCodeI iptokp;                             // hadron-table index of a particle code, 0 if none
  PerHadI kptoia;                              // resonance-model index of the entry, 0 if none
  rt::FArray<int, rt::Dim{-6, mxpabl}> iatokp; // hadron-table index of a resonance index
  PerCodeI idcflg;                             // decay flag per particle code
  PerCodeI iptype;                             // family class per particle code

  Part(); // build-time values
};
inline Part part;

struct Chpart {
  rt::FArray<rt::FixedString<8>, Part::kHad> aname; // names of the hadron table

  Chpart(); // build-time names
};
inline Chpart chpart;

} // namespace voran
