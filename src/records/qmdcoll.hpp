// Work records of one two-body collision of the QMD generator: the entrance classification of
// the partners, the sea-quark chains of an inelastic collision, the strangeness-channel
// summaries of a baryon pair, and the partial widths and total width of a meson resonance.
#pragma once
#include "records/cohebk.hpp" // channels of the current meson resonance
#include "runtime/array.hpp"

namespace voran {

// Multiplet index and string-package code of the two partners before the collision.
struct Prpsto {
  int kmulo1 = 0, ltypo1 = 0, kmulo2 = 0, ltypo2 = 0;
};
inline Prpsto prpsto;

// Sea-quark chains split off the outgoing strings: slots 1..9 belong to partner 1, 10..18 to
// partner 2; psea holds the light-cone fractions on entry of the string builder and each
// chain's four-momentum (E, px, py, pz, GeV) in the pair frame afterwards.
struct Seabk {
  int kchain = 0;
  int iofcha = 0;
  rt::Vec<int, 18> isea{};
  rt::FArray<float, rt::Dim{0, 3}, rt::Dim{1, 18}> psea{};
  int isoan = 0;
  int iqqst = 0;
  float emsmb = 0;
};
inline Seabk seabk;

// Baryon + hyperon + kaon production of a baryon pair: yield summaries (mb) by kaon and hyperon
// charge class, and the masses, types and sub-codes (as reals) of a retrieved channel.
struct Sigsum {
  float vkp = 0, vlam = 0, vtot = 0, vsgp = 0, sgt = 0, vk0 = 0, vksp = 0, vknul = 0, vkm = 0,
        vk0kq = 0, vkpkq = 0, vk0km = 0, vkpkm = 0;
  rt::FArray<float, rt::Dim{1, 99}, rt::Dim{1, 4}> empar{}, itpar{}, nppar{};
};
inline Sigsum sigsum;

// Total width (GeV) of a meson resonance for the decay routines.
struct Gamrbk {
  float gamres = 0;
};
inline Gamrbk gamrbk;

// Radii of the phase-space spheres of the Pauli test and their overlap normalisation, set on
// its first call: aux, const3 (GeV^-3 fm^-3), radn (fm), padn (GeV), their squared doubles, phs.
struct Paulbk {
  float aux = 0, const3 = 0, radn = 0, padn = 0, radn2 = 0, padn2 = 0, phs = 0;
};
inline Paulbk paulbk;

} // namespace voran
