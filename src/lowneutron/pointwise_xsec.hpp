// Point-wise neutron cross sections at run time: the channel tables of a set read from a
// file, the built-in hydrogen-1 and lithium-6 tables, and the centre-of-mass scattering cosine
// on hydrogen-1.  Energies in GeV, cross sections in barn.
#pragma once
#include <array>

#include "records/lchpwx.hpp"

namespace voran {

// Cross sections of channels krcpwx..lrcpwx of set kpwxs at ekeneu into sigpwx (channels
// without data get 0; the other elements are untouched).
void sgpwxs(double ekeneu, int kpwxs, PwxSigma& sigpwx, int krcpwx, int lrcpwx);
// The channels with data of a range and the running sum of their cross sections: entries
// 1..n, in channel order; cum[0] = 0 and ch[0] = 0.
struct PwxRun {
  int n = 0;
  std::array<int, mxrpwx + 1> ch{};
  std::array<double, mxrpwx + 1> cum{};
};
// sgpwxs for channels krcpwx..lrcpwx but kskip..lskip (left untouched), and those of them that
// can be other than 0 at ekeneu added to run with their cross sections summed on from run's last
// sum (a channel left out of run adds 0, so the sum is that of all the channels asked for, in
// order).
void sgpwrn(double ekeneu, int kpwxs, PwxSigma& sigpwx, int krcpwx, int lrcpwx, PwxRun& run,
            int kskip = 0, int lskip = -1);
// The first channel of run whose running sum is above rr, with uin the place of rr within its
// share (0 to 1); 0 when none is.
int pwxpick(const PwxRun& run, double rr, double& uin);
// Takes the channels ch(0..nch-1) (0 stands for none) out of run, the running sums of the
// others kept.
void pwxomit(PwxRun& run, const int* ch, int nch);
// The lists of the entries of set s (pool word k0, nrc directory entries) that are not 0 in
// each coarse energy bin (Pwxhnt), made when the set's search hints are.
void build_active_entries(int s, long k0, int nrc);
// The total (channel 1) of set kpwxs at ekeneu: sgpwxs's value for that channel.
double sgpwtt(double ekeneu, int kpwxs);
// The union grid of element e's isotopes' totals (Pwxelm), made at START once its sets are read:
// nothing for an element of one isotope or one whose sets lack the fine bins of their totals.
void build_element_union(int e);
// The isotopes' shares of element e's total at ekeneu (fraction times the set's total, the
// value sgpwtt gives) into part[0..niso-1] and their sum, in the isotopes' order, into total,
// from one search of the union grid (each set's last search on its total set as sgpwtt sets
// it); false, with part and total of no meaning, when the element has no union grid or its sets
// are no longer those it was made of.
bool element_union_shares(int e, double ekeneu, double* part, double& total);
// The table of the sum of the channels of a collision's first choice of set s (Pwxhnt::csum),
// made after its active entries where every such channel lies on the total's points.
void build_choice_sums(int s, long k0, int nrc);
// The cross section of channel ich of set kpwxs at ekeneu (sgpwxs's value for that channel).
double sgpwone(double ekeneu, int kpwxs, int ich);
// That sum at ekeneu (the sum sgpwrn makes over those channels, to rounding), or -1 for a set
// without the table.
double sgpwch(double ekeneu, int kpwxs);
// Hydrogen-1 total, elastic and capture cross sections at ekeneu (elnneu = ln ekeneu).
// ieofst, ipofst: point offset and segment of the energy, found and returned when their sum
// is below 1.  kpwxs: the set (< 1: free hydrogen without thermal tables).  ithflg above 999
// on entry asks for the elastic and capture parts in the thermal range; on return 1 when the
// thermal tables were used, else 0.
void sg1hpw(double ekeneu, double elnneu, int& ieofst, int& ipofst, double& sgmtot, double& sgmela,
            double& sgmabs, int& ithflg, int kpwxs);
// Lithium-6 total, elastic, capture, (n,t) and (n,p) cross sections; ieofst, ipofst as above.
void s6lipw(double ekeneu, double elnneu, int& ieofst, int& ipofst, double& sgmtot, double& sgmela,
            double& sgmabs, double& sgmntr, double& sgmnpr, int kpwxs);
// A random centre-of-mass cosine of elastic scattering on set kpwxs at ekneu from the set's
// tabulated inverse distributions (the table of an energy of the elastic Legendre table chosen by
// its interpolation weight); false, and cost untouched, when the set has none.
bool cspwxs(int kpwxs, double ekneu, double& cost);
// The same for the centre-of-mass cosine of the neutron of level channel j (0..39) of set kpwxs,
// from the inverse distributions of the level's law (Pwxang); false, cost untouched, when the
// level has none.
bool cspwlv(int kpwxs, int j, double ekneu, double& cost);
// A random centre-of-mass scattering cosine of a neutron on hydrogen-1; ieofst, ipofst as above.
double cs1hpw(double ekeneu, double elnneu, int& ieofst, int& ipofst);

} // namespace voran
