// Ionisation with a delta ray: the electron (Moller) or positron (Bhabha) on top of the shower
// stack collides with an atomic electron taken as free and at rest. The faster outgoing particle
// overwrites the incident entry, the slower one is pushed on top. Energies in MeV.
#pragma once

namespace voran {

// Moller scattering of the electron on top of wydstk in shower medium mmat (its alternate
// medium, when it has one, gives the production threshold eepmin).
void moller(int mmat);
// Bhabha scattering of the positron on top of wydstk in shower medium mmat.
void bhabha(int mmat);

// Cosine and sine of a uniform azimuth from a point uniform in the unit disc; a loop that does
// not end stops the run naming the routine who.
void disc_azimuth(double& cosphi, double& sinphi, const char* who);
// Turns the unit vector (u, v, w) by the polar angle (costhe, sinthe) and the azimuth (cosphi,
// sinphi) about itself. A vector along the z axis takes the azimuth in the laboratory frame;
// otherwise the azimuth's cosine changes sign for a backward vector.
void turn_direction(double costhe, double sinthe, double cosphi, double sinphi, double& u,
                    double& v, double& w);

} // namespace voran
