// Tables of the photoelectric channel shares of the shower media, built at START: for each
// medium, the cumulative shares of its (element, subshell) channels in the order in which the
// absorption picks them, between every pair of neighbouring absorption edges of the medium, so
// that choosing the ionised subshell costs one logarithm, one cube root and one interpolation
// instead of the cross sections of every open subshell.
#pragma once

#include <span>

namespace voran {

// Builds the share table of every shower medium that produces fluorescence X-rays (lxfluo);
// needs the subshell cross-section tables and the media's compositions.
void build_photoelectric_shares();
// Builds (again) the share table of shower medium mmat alone.
void build_photoelectric_shares(int mmat);
// Subshell chosen by the probability rnphot at photon energy egam (MeV) in medium mmat: the
// element charge izeta and subshell id (1 = K) of the first channel whose cumulative share
// reaches rnphot. False when the table cannot decide it to the precision of the cross sections
// (rnphot within the interpolation error of a channel boundary, an energy outside the table,
// a medium without table): the caller then computes the shares from the cross sections.
bool photoelectric_channel(int mmat, double egam, double rnphot, int& izeta, int& id);
// Interpolated cumulative shares of the channels of medium mmat at egam, in channel order
// (elements of the medium in their order, subshells from K outwards), into cum; the number of
// channels, 0 when the table holds no value at egam. guard receives the bound of the
// interpolation error the channel choice allows for.
int photoelectric_cumulative_shares(int mmat, double egam, std::span<double> cum, double& guard);
// Number of channels of medium mmat and the element charge and subshell of channel c (0-based).
int photoelectric_channels(int mmat);
void photoelectric_channel_of(int mmat, int c, int& izeta, int& id);

} // namespace voran
