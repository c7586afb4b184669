// Spins and parities of residual nuclei, doubled (2J): the ground-state spin and parity from the
// nuclide tables with defaults where unknown, and random spins of an excited nucleus from the
// spin cut-off distribution corrected by the level-density cost of rotation, or from a given
// range weighted by 2J + 1.  MeV; moments of inertia in MeV fm^2.
#pragma once

namespace voran {

// Ground-state 2J and parity of (iares, izres); igrnd is its column in the nuclide tables, or
// negative to look it up.  An unknown spin becomes A mod 2, an unknown parity +1 for even-even
// nuclei and a random sign otherwise.
void jspipr(int izres, int iares, int igrnd, int& jsgrnd, int& ipgrnd);

// A random 2J of the nucleus (iares, izres) of mass amresd, level-density parameter asmall and
// excitation excres, above its ground state of 2J jsgrnd (izres and ipgrnd are not read).
int jsprnd(int iares, int izres, double asmall, double amresd, double excres, int jsgrnd,
           int ipgrnd);

// A random 2J in jspmin, jspmin + 2, .., jspmax for moment of inertia rgbdin, level-density
// parameter asmall and excitation excres, weighted like jsprnd's.
int jspcho(double rgbdin, double asmall, double excres, int jspmin, int jspmax, int jsgrnd);

// A random 2J in jjsmin, jjsmin + 2, .., jjsmax weighted by 2J + 1.
int jspslc(int jjsmin, int jjsmax);

} // namespace voran
