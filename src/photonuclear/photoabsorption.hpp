// Photoabsorption cross sections of free nucleons and of nuclei above the giant-dipole region:
// the photon-nucleon total cross section from the pion threshold upward, the nuclear cross
// section built from it with optional shadowing, and the Delta-resonance and high-energy
// components of the nuclear photoabsorption cross section.
#pragma once

namespace voran {

// Photon-proton (ip = 1) or photon-neutron (any other ip) total cross section, microbarn, at
// the photon energy eg (GeV); 0 at and below 0.155 GeV.
double sggmpn(double eg, int ip);
// Photoabsorption cross section (microbarn) of the nucleus (atar, ztar) at eg (GeV) as the sum
// of its nucleons, reduced by shadowing when lshdwn is set (then the unshadowed value is left
// in sgphub of cmphnu).
double sganuc(double eg, double atar, double ztar, bool lshdwn);
// Shadowing factor of the high-energy photonuclear cross section of mass number an at photon
// energy en (MeV).
double shadow(double an, double en);
// High-energy (above the Delta) photonuclear cross section, mb, of the nucleus (numa, numz) at
// egam MeV; numa = 0 asks for the natural element.
double gamhig(double egam, int numa, int numz);
// Delta-resonance photonuclear cross section, mb, at egam MeV; numa = 0: natural element.
double gdelta(double egam, int numa, int numz);

} // namespace voran
