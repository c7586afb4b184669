// Reader of the group-wise neutron library.
#pragma once

namespace voran {

// Reads the group-wise neutron library on unit itape into the storage pool: the group energy
// tables and the data of every library medium that a material of the run asks for.
void xsread(int itape);

} // namespace voran
