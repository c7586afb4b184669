// Reader of the group-wise neutron library.
#pragma once

#include <string>

namespace voran {

// Reads the group-wise neutron library on unit itape into the storage pool: the group energy
// tables and the data of every library medium that a material of the run asks for.
void xsread(int itape);

// The path of the library file the last xsread read.
const std::string& neutron_library_path();

// Names at START (standard output and listing) each isotope of a natural element of the run that
// the library on unit itape stands in or leaves out, from the manifest beside the library.
void announce_element_gaps(int itape);

// What the library's medium jmed of the run lacks of its natural element, one line for the
// material table ("NICKEL is not the natural element: NI-58 68.0769 % left out, ..."); empty
// when it holds the whole element.
std::string element_gap_note(int jmed);

// Names at START (standard output and listing) each nuclide of the run's media whose data in the
// library on unit itape are a model calculation, not an evaluation, with what that means, from
// the manifest beside the library.
void announce_model_isotopes(int itape);

// Names at START (standard output and listing), for each hydrogen medium of the run, whether its
// thermal neutrons scatter on hydrogen bound in water or on free hydrogen, which materials hold
// it and the LOW-MAT card that takes the other form, from the manifest beside the library.
void announce_hydrogen_binding(int itape);

// The nuclides of the library's medium jmed of the run that come from a model calculation, one
// line for the material table ("model calculation, not an evaluation: PB-206 24.1 %
// (TALYS-2.2)"); empty when every one is an evaluation.
std::string model_isotope_note(int jmed);

} // namespace voran
