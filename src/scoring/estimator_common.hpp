// What the boundary-crossing, track-length, collision and yield estimators share: the
// selection of the particle a fluence-like estimator takes, the user weighting of a
// contribution, the low-energy-neutron groups an estimator scores and the energy bins it gives
// up to them, the check of a binning's width, and the texts of their listings.
#pragma once
#include <string_view>

#include "records/blnkcm.hpp"
#include "records/lowneu.hpp"
#include "records/uscsav.hpp"
#include "runtime/fstring.hpp"

namespace voran {

// Edge k of the low-energy-neutron groups in GeV: edge g is the upper and edge g + 1 the lower
// boundary of group g, decreasing with g.
inline double neutron_group_edge(int k) { return blnkcm.dget(lowneu.idxsec + k); }

// Whether particle ij (kinetic energy e, low-energy-neutron group g, generation llo) is taken
// by an estimator of particle or generalised particle id.  The equivalence weights of the
// silicon-damage, high-energy-hadron and thermal-neutron kinds multiply w; they are computed
// once per call in the caches of uscsav, which the entry resets.
bool fluence_particle_taken(int ij, int id, int llo, double e, int g, double& w);

// Resets the weighting factors cached for one scoring call (inline: it opens every call).
inline void reset_call_caches() {
  uscsav.w1meve = -1e30;
  uscsav.hehdeq = -1e30;
  uscsav.thneeq = -1e30;
  uscsav.doseqc = -1e30;
  uscsav.dsqcsd.blank();
}

// The user fluence weighting hook called for a contribution of kinetic energy e (handed over
// negative, and taken back from the hook); false when the hook drops the contribution.
bool fluence_user_weight(int ij, double& e, double txx, double tyy, double tzz, double wee,
                         double xx, double yy, double zz, int nreg, int iolreg, int llo, int icall,
                         double& w);

// The fluence-to-dose coefficient of set `set` for particle ij of kinetic energy e, computed
// once per call and set; w is multiplied by it.  False when nothing is left to score.
bool dose_equivalent_weight(int ij, double e, int llo, const rt::FixedString<10>& set, double& w);

// Number of low-energy-neutron groups that an estimator of particle (or generalised particle)
// id with lower energy limit ethr (GeV) scores: 0 when neutrons are not transported by groups,
// when id does not take group neutrons, or when the limit lies above the top group; else the
// first group whose lower edge lies at or below the limit, or every group.  `with_equivalents`
// adds the high-energy-hadron and thermal-neutron equivalent kinds to those that take them.
int scored_neutron_groups(int id, double ethr, bool with_equivalents);

// Gives the energy bins below the upper energy of the group transport (ennmax) to the groups:
// low, high and width in the binning's own scale (decimal logarithms when logarithmic), nbins
// reduced by the bins removed.
void cut_bins_below_groups(bool logarithmic, double& low, double& high, double& width, int& nbins);

// Stops the set-up when a binning has equal limits: its bins would have no width.
void check_bin_width(double width, int nbins, std::string_view card, int n,
                     const rt::FixedString<10>& name, std::string_view variable);

// The fifteen-character name of an auxiliary selection: a particle, a generalised particle or
// an ion given by mass number, atomic number and isomeric state.
rt::FixedString<15> estimator_selection_name(int j);

// The listing lines that every estimator prints the same way: the energy binning (limits and
// width as GeV, for logarithmic binning the ratio of neighbouring edges), the output unit, the
// conversion set and the auxiliary selection.
void write_energy_binning(int lout, bool logarithmic, double low, double high, int nbins,
                          double width);
void write_output_unit(int lout, int unit);
void write_selection_lines(int lout, int id, const rt::FixedString<10>& set, int jd);

// The low-energy-neutron group edges 1 .. ngroups + 1 as one binary record, after the count.
void write_group_record(int lout, int ngroups);
// The same edges, in GeV, ten a line with the result format, under a heading.
void print_group_bounds(int lout, int ngroups);

// Tells on the listing and on standard output that `asked - kept` energy bins of an estimator
// lay below the upper energy of the low-energy neutron groups and were given to its ngroups
// groups (nothing when no bin was given).
void note_bins_given_to_groups(std::string_view card, int n, const rt::FixedString<10>& name,
                               int asked, int kept, int ngroups);

// Divides the n double words from pool word k0 by the widths of the bins of an energy binning
// (linear width, or the true widths of a logarithmic one from low with edge ratio `width`)
// times f; then the ngroups words that follow by the group widths times f.  A zero divisor
// leaves the value as it is.
void normalise_energy_cells(long k0, int n, bool logarithmic, double low, double width, double f,
                            int ngroups);

// Width of bin i (1-based) of a logarithmic binning from `low` with edge ratio `ratio`.  Where
// ratio^i leaves the double range (a binning over hundreds of decades) the edges are formed
// through their logarithms, so that every width stays finite.
double log_bin_width(double low, double ratio, int i);

// v / (d * f) for a non-zero d and f.  Where the product d * f underflows, the division is made
// in two steps; a quotient beyond the double range (a bin or normalisation too small for the
// result) is held at the largest finite value of its sign, so that no result is lost.
double divide_cell(double v, double d, double f);

// v / (a * b * c), v itself where a factor is zero; the same guards as divide_cell.
double divide_by_three(double v, double a, double b, double c);

// Ten values a line from pool word k0, n double words, with the result format.
void print_cells(int lout, long k0, long n);
// The same n double words, rounded to single precision, as one binary record.
void write_cells(int lout, long k0, long n);

} // namespace voran
