// Directives among the body cards: "$Start_expansion" / "$End_expansion" scale the bodies read
// between them, "$Start_translat" / "$End_translat" shift them, "$Start_transform" /
// "$End_transform" tag them with a coordinate transformation applied at tracking time.
#pragma once
#include <span>
#include <string_view>

namespace voran {

// Recognises a directive line (132 columns; a shorter text counts as blank-padded) and updates
// the caller's directive state.  Returns true when the line was one of the six directives and
// has been carried out, false for any other line (the state is then unchanged).  A directive
// opened twice, closed without being open, or with arguments that cannot be understood stops
// the run with a message on `lougeo`, the listing and the error unit.
bool lextrt(std::string_view acard, bool& lexfct, bool& ltrans, bool& lrottr, double& expfct,
            double& xtrans, double& ytrans, double& ztrans, int& irottr, int lougeo);

// Multiplies the lengths and coordinates of a body in input form (type index 1..20, the first
// `nbdyfe` parameter words in `bdyfea`) by `expfct`, in place.
void bdexpn(int itype, std::span<double> bdyfea, int nbdyfe, double expfct);

// Shifts a body in input form by the vector (xtrans, ytrans, ztrans), in place.
void bdtran(int itype, std::span<double> bdyfea, int nbdyfe, double xtrans, double ytrans,
            double ztrans);

} // namespace voran
