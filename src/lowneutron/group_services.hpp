// Services of the group-wise neutron collisions: the energy-group search, the residual nuclei of
// group reactions, the split of a fissile group's kerma among its reactions and the Watt
// spectrum of fission neutrons.
#pragma once

namespace voran {

// Reports an energy above the group structure (" **** Kasneu: above max. en. neutron").
void igsttn_above(double ekin);

// The group g of ingmin..nmgp with engmax(g + 1) < ekin <= engmax(g); engmax(g) is the upper
// energy of group g (decreasing with g). The search starts in the middle (nmgp >= 2) and
// bisects the half that holds the energy: the group is the last g of that half with
// ekin <= engmax(g). An energy above the structure is reported and placed in group 1; one below
// it goes to nmgp.
template <class Upper>
int igsttn(double ekin, int ingmin, int nmgp, const Upper& engmax) {
  const int ingave = nmgp / 2;
  int lo, hi; // ekin <= engmax(lo), and not ekin <= engmax(hi)
  if (ekin <= engmax(ingave)) {
    if (ekin <= engmax(nmgp)) return nmgp;
    lo = ingave;
    hi = nmgp;
  } else {
    if (ingave - 1 < ingmin || !(ekin <= engmax(ingmin))) {
      igsttn_above(ekin);
      return 1;
    }
    lo = ingmin;
    hi = ingave;
  }
  while (hi - lo > 1) {
    const int g = lo + (hi - lo) / 2;
    if (ekin <= engmax(g))
      lo = g;
    else
      hi = g;
  }
  return lo;
}

// Whether the nansct discrete cosines of a transfer entry, cosine(1..nansct), are those of cosine
// bins: each cosine j inside the j-th of nansct equal bins of [-1, 1] (within the rounding of
// single precision), as the bins' mean cosines are.  The cosines of a thermal scattering law, a
// Gauss rule of its moments with its last cosine repeated, are not.
template <class Cosine>
bool bin_cosines(const Cosine& cosine, int nansct) {
  if (nansct < 2) return false;
  constexpr double slack = 1e-6;
  for (int j = 1; j <= nansct; ++j) {
    const double lo = -1 + 2.0 * (j - 1) / nansct, hi = -1 + 2.0 * j / nansct;
    const double c = cosine(j);
    if (!(c >= lo - slack && c <= hi + slack)) return false;
  }
  return true;
}

// A cosine in the bin [lo, hi] from a law with the bin's mean cosine `mean`, for the uniform
// number r in [0, 1).
double cosine_in_bin(double lo, double hi, double mean, double r);

// A cosine in the bin [lo, hi] cut into ncell equal cells of cumulative probabilities cum
// (given the bin, the last 1) and mean cosines mean: the cell chosen by the uniform number r1
// (the first whose cumulative probability exceeds it), the cosine drawn within that cell by the
// law of its mean (cosine_in_bin) with r2.  The bin's probability is the discrete cosine's, and
// its mean cosine is that of the cells together.
double cosine_in_cells(double lo, double hi, const float* cum, const float* mean, int ncell,
                       double r1, double r2);

// The group of kinetic energy ekin (GeV) in the loaded library.
int igsttn_library(double ekin);
// The same, looked for first next to group ig0 (the group before a collision).
int igsttn_library_near(double ekin, int ig0);

// A multiplicity of mean x: its integer part, plus one when the uniform number xi is below its
// fraction.
int sampled_count(double x, double xi);

// Residual nucleus and evaporated light particles of a non-elastic reaction of a neutron of
// group ig on low-energy medium imat, sampled from the medium's residual table into resnuc;
// lrsncs: a residual or a light particle heavier than a proton was produced.  wrsnc, the
// weight of the residues, is multiplied by the group's weight entry (lnrsnw).
void lnrsnc(int ig, int imat, bool& lrsncs, double& wrsnc);

// The residues' weight per non-elastic collision of group ig on medium imat: the value of the
// group's weight entry (code -1, its first pair), which the library writes where the reactions
// with one neutron out make residues too and the collisions making residues outnumber the
// non-elastic ones; 1 without such an entry (and for a medium without residual table).
double lnrsnw(int ig, int imat);

// Split of the kerma tv of fissile group ig of medium imed among fission (tvfiss), (n,xn)
// (tvnxn) and the other non-elastic reactions (tvoine), and the delayed neutrons per fission
// anudly; probel is replaced when the library has no partial kerma. ncsdly returns 0.
void stfspr(int ig, double ekneu, double planeu, bool lcnene, int iatrgt, int iztrgt, int imed,
            double trsclf, double& probel, double pronel, double probxn, double profis, double tv,
            double tvelsc, double& tvfiss, double& tvnxn, double& tvoine, double anuprm,
            double& anudly, double* cstdly, int& ncsdly);

// Kinetic energy (GeV) of one fission neutron from the Watt spectrum of the nuclide (iz, ia) at
// incident energy e (GeV); fisdum draws again from the spectrum of the last fisspc call.
double fisspc(double e, int iz, int ia);
double fisdum(double e);
// The Watt parameters a and b (1/GeV) of the last fisspc call.
void fisspc_parameters(double& a, double& b);

} // namespace voran
