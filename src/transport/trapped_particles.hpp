// The step limit of one particle.  A charge in a strong magnetic field in vacuum can circle for
// ever without meeting a boundary or losing energy, and an optical photon in a medium without
// attenuation can be reflected for ever; each transport loop counts the steps of its particle
// and discards it beyond the limit.
#pragma once
#include <string_view>

namespace voran {

// Steps (boundary crossings and field steps included) of one particle before it counts as
// trapped: ten times the steps of an electron slowing down over ten decades at the smallest
// energy loss per step that the shower cards allow.
inline constexpr long kMaxStepsOfOneParticle = 100000;
// Steps (reflections and refractions included) of one optical photon: a light guide of a metre
// reflects a photon some thousand times.
inline constexpr long kMaxStepsOfOpticalPhoton = 100000;

// Messages written, one per trapped particle, before the rest are only counted.
inline constexpr long kTrappedMessages = 100;

// Counts a trapped particle of weight `weight`, discarded after `steps` steps, and writes, on the
// listing and the error unit, which particle, where and in which routine it was discarded (the
// first kTrappedMessages of the run; then one line saying the rest are only counted).  The caller
// discards the particle.
void trapped_particle(std::string_view routine, std::string_view particle, int region, long steps,
                      double weight);

} // namespace voran
