// Fixed rows and decay channels of the photon/hadron generator's particle table, written by
// data/generators/gen_photohadron_particles.py.
#pragma once

namespace voran::photohadron_data {

struct ParticleRow {
  int pdg;          // PDG code of the particle (antiparticles share the row)
  const char* name; // name without charge sign
  float mass;       // GeV
  float width;      // GeV
  int ich3;         // three times the charge
  int iba3;         // three times the baryon number
  int iq[3];        // flavour content
};
struct DecayRow {
  int row, level, first, last;
};
struct Channel {
  double weight;
  int products[3]; // PDG codes, 0 for an empty place
};

extern const ParticleRow rows[260];
extern const DecayRow decay_rows[];
extern const int n_decay_rows;
extern const Channel channels[256];

} // namespace voran::photohadron_data
