// Stack-property hooks that a user may replace: what a new stack entry inherits from the
// particle that produced it (user flag, eleven user integers and eleven user reals), and the
// numbering of tracks in the eleventh user integer.
#pragma once

namespace voran {

// For the new top entry of the main stack: product npsecn of an interaction of a particle of
// code ij in region mreg at (xx, yy, zz), whose first npprmr products continue the parent's
// track.  The default copies the parent's user variables and gives a product that starts a new
// track the next track number of the history.
void stuprf(const int& ij, const int& mreg, const double& xx, const double& yy, const double& zz,
            const int& npsecn, const int& npprmr);

// For the new entries npstrt..npwyd of the electromagnetic stack after an interaction whose
// kind is flagged in evtflg.  The default copies the parent's user variables and numbers the
// entries that start new tracks.
void stupre();

// Next track number after n: the counter runs up to 2,000,000,000 and then continues from
// -1,999,999,999.
constexpr int next_track_number(int n) { return n == 2000000000 ? -1999999999 : n + 1; }

} // namespace voran
