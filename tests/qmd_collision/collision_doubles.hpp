// Scripted channel routines of the QMD collision step: a final state of three bodies from the
// channel routine beyond the non-string channels, and the meson level search that can say
// "string continuum".
#pragma once

namespace voran::test {

struct ChannelScript {
  bool three_bodies = false; // kmass returns three bodies (else no final state)
  float em3 = 0;             // mass of the third body; the first two keep their masses
  int ityp3 = 8, npid3 = 0;  // its identity
  int kmass_calls = 0;
  int mmefnd_result = 9999; // what the meson level search answers
};

ChannelScript& channel_script();

} // namespace voran::test
