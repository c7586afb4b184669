// The photon cross-section file "gxsect.bin": coherent, pair and photoelectric cross sections
// per element, and the photoelectric subshell tables of the elements of the run's media.
#pragma once

namespace voran {

// Reads "gxsect.bin" (unit 1) into pmftmp, the pool tables and the subshell fields of fluoxr.
void rdgmxs();
// Cross sections (1/cm per unit of aocmbe, barns times 1e24 atoms/cm3) of the medium under
// tabulation at photon energy egam (MeV): photoelectric, pair production in the electron and
// in the nuclear field, coherent scattering.
double xsphel(double egam);
double xsprel(double egam);
double xsprnc(double egam);
double xsrayl(double egam);

} // namespace voran
