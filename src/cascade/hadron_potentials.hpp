// Local potential energy (GeV, negative when attractive) of a hadron at one point of the
// current cascade nucleus, one function per family.  The six of the family list take the
// particle's hadron-table index kp, its free kinetic energy, the local proton and neutron
// densities (fm^-3), the local Coulomb potential of a unit positive charge (GeV) and two further
// local quantities they do not use; the baryon-resonance potential takes the argument list of
// the nucleon potential.
#pragma once

namespace voran {

double vpohyp(int kphyp, double ekefre, double rhploc, double rhnloc, double vcolcl, double rlploc,
              double rlsloc);
double vpoahy(int kpahy, double ekefre, double rhploc, double rhnloc, double vcolcl, double rlploc,
              double rlsloc);
double vpokao(int kpkao, double ekefre, double rhploc, double rhnloc, double vcolcl, double rlploc,
              double rlsloc);
double vpokba(int kpkba, double ekefre, double rhploc, double rhnloc, double vcolcl, double rlploc,
              double rlsloc);
double vpoanc(int kpanc, double ekefre, double rhploc, double rhnloc, double vcolcl, double rlploc,
              double rlsloc);
double vpomrs(int kres, double ekefre, double rhploc, double rhnloc, double vcolcl, double rlploc,
              double rlsloc);
// Baryon resonance kres of free kinetic energy ekefre: the potential of the nucleon of its
// charge sign at local Fermi energy ekfloc, Coulomb potential vcoulc and effective-mass ratio
// rtmloc, its nuclear part reduced with the density.
double vpobrs(int kres, double ekefre, double ekfloc, double vcoulc, double rtmloc);

} // namespace voran
