// Reader of the group-wise neutron library.
#pragma once

#include <string>

namespace voran {

// Reads the group-wise neutron library on unit itape into the storage pool: the group energy
// tables and the data of every library medium that a material of the run asks for.
void xsread(int itape);

// Names at START (standard output and listing) each isotope of a natural element of the run that
// the library on unit itape stands in or leaves out, from the manifest beside the library.
void announce_element_gaps(int itape);

// What the library's medium jmed of the run lacks of its natural element, one line for the
// material table ("NICKEL is not the natural element: NI-58 68.0769 % left out, ..."); empty
// when it holds the whole element.
std::string element_gap_note(int jmed);

} // namespace voran
