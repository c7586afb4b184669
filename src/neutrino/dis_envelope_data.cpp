// Placeholder until tools/gen_dis_envelopes.cpp has written the tables.
#include "neutrino/dis_envelope_data.hpp"
namespace voran::nuenv {
const Set sets[3][2][2][6][2] = {};
const double flat_energy[nflat] = {};
const double flat[2][6][2][nflat] = {};
} // namespace voran::nuenv
