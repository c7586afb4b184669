// Point-wise data for any medium of one nuclide whose file is installed, and for the natural
// elements whose isotopes all have files: the candidates found while the library's media are
// read, the element sets made from the isotopes' sets, their cross sections and the choice of
// the isotope at a collision.
#pragma once
#include <string>

namespace voran {

// While the library's media are read, with point-wise data asked for: medium jmed (nuclide or
// natural element id1 = Z, id2 = A or -2, temperature id3) that some material takes.  Returns
// the ZA code of a nuclide whose own file is installed (the caller makes it a candidate); a
// natural element whose isotopes are all listed in the manifest beside the library (path of
// the library file), not bound, and all have files is kept here for pointwise_elements_load;
// any other medium is noted to be said at START as staying group-wise.  Hydrogen, lithium-6 and
// argon have rules of their own and give 0.  With offer_only (a run without point-wise data)
// nothing is made: a medium that could be point-wise is noted for START to name, and 0 returned.
int pointwise_candidate(int jmed, int id1, int id2, int id3, const std::string& library,
                        bool offer_only = false);
// Forgets the candidates (the start of a new reading of the library).
void pointwise_elements_clear();
// Reads the isotopes' sets of every candidate, makes its element and points the medium at it.
void pointwise_elements_load();
// Total cross section (barn per atom of the element) of element e at ekneu.
double pointwise_element_total(int e, double ekneu);
// The set of the isotope of element e that a neutron of energy ekneu collides with, by the
// isotope's share of the total at the uniform number xi.
int pointwise_element_isotope(int e, double ekneu, double xi);
// The point-wise set of the collision under way in medium imed: the medium's own set, the
// isotope chosen for an element, or the file set that gives a built-in set's other reactions.
int pointwise_collision_set(int imed);
// A nuclide's name as the library's media name it: "FE-56".
std::string nuclide_name(int z, int a);

} // namespace voran
