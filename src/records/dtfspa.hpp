// Derived view of one event-record entry: identity, charge, baryon number and track class.
#pragma once

namespace voran {

struct Dtfspa {
  double amass = 0, pe = 0, eecms = 0, px = 0, py = 0, pz = 0, pzcms = 0, pt = 0, ptot = 0, et = 0,
         ekin = 0, sinthe = 0, costhe = 0, theta = 0, thecms = 0, beta = 0, yy = 0, yycms = 0,
         eta = 0, etacms = 0, xlab = 0, xf = 0;
  int ist = 0;    // status of the entry, with sign
  int idpdg = 0;  // identity of the record
  int idbjt = 0;  // hadron index 1..210 (207-210 light nuclei), 0 heavier nuclei
  int ibary = 0;  // baryon number, mass number of a nucleus
  int ichar = 0;  // charge
  int muldef = 0; // track-class definition (1: by species and kinetic energy)
  bool lfrag = false, lgrey = false, lblack = false;
};
inline Dtfspa dtfspa;

} // namespace voran
