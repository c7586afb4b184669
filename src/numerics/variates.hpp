// Random variates beyond uniform and normal numbers: gamma variates of integer and
// half-integer order and their square roots, Student's t, Poisson numbers, a normal number
// truncated to a symmetric window, the polar angle of an isotropic direction, and the
// Cornish-Fisher correction of a normal number for higher cumulants.
//
// Uniform numbers come from flrndm / flrnlp, normal numbers from flnrrn or, in the Poisson and
// cumulant samplers of the energy-loss fluctuations, from the cheaper normal_ziggurat; the
// order in which each routine draws them is fixed, so a run's random sequence does not depend
// on the build.
#pragma once
#include <span>

namespace voran {

// Gamma variate of order n + 1 (sum of n + 1 unit exponentials), n = 0..9.
double flrnxn(int n);
// Square root of a gamma variate of order n, n = 1..10.
double flrngd(int n);
// Gamma variate of order n + 1/2 (half a chi-square variate with 2n + 1 degrees of freedom),
// n = 0..10.
double flrnxe(int n);
// Square root of a gamma variate of order n + 1/2, n = 0..10.
double flrnge(int n);

// Student's t variate with n degrees of freedom, 1 <= n <= 21 (odd) or 20 (even).
double smstud(int n);

// A standard normal number by the ziggurat method: one uniform in most draws.
double normal_ziggurat();

// Poisson number of mean avenum: inversion up to a mean of 8, a corrected normal
// approximation above; 0 without drawing for a mean below 1e-30.
int ipoids(double avenum);
// Poisson number of mean avenum by inversion only; at most 20001.
int kpoids(double avenum);
// The inversion of kpoids for the uniform u: the smallest k with u < P(X <= k), at most 20001.
int poisson_inverse(double avenum, double u);
// Poisson number of mean nu > 0 from the uniform u by inversion of u e^nu: 0 when u e^nu < 1,
// else the smallest n with u e^nu <= 1 + nu + ... + nu^n/n!, at most cap.
int poisson_scaled_inversion(double nu, double u, int cap = 10000);

// poisson_scaled_inversion for one mean asked for again and again (the mean number of hard
// collisions of the loss fluctuations, 2 in most sub-steps): the cumulative probabilities
// e^-nu (1 + nu + ... + nu^n/n!) are computed once, and a uniform is compared with them in turn,
// without an exponential per draw.  A uniform within a relative 1e-13 of one of them, or beyond
// the last, is settled by poisson_scaled_inversion itself, so that every count is the one it
// gives.  0 < nu < 50.
class PoissonCdf {
public:
  explicit PoissonCdf(double nu);
  double mean() const { return nu_; }
  int operator()(double u) const {
    for (int n = 0; n < n_; ++n) {
      if (u < below_[n]) return n;
      if (u <= above_[n]) break;
    }
    return poisson_scaled_inversion(nu_, u);
  }

private:
  static constexpr int kTerms = 160;
  double nu_ = 0;
  int n_ = 0;                                      // cumulative probabilities kept
  double below_[kTerms] = {}, above_[kTerms] = {}; // P(X <= n) less and plus the margin
};

// rgauss: a standard normal number restricted to |rgauss| <= |redsig|; redsig is replaced by
// its absolute value.
void norred(double& rgauss, double& redsig);

// Cosine uniform in [-1, 1] and the matching sine >= 0: the polar angle of an isotropic
// direction.
void udplth(double& costhe, double& sinthe);

// Cornish-Fisher expansion: the value of a variable with normalised cumulants elleix[2..5]
// (third to sixth; elleix[0] and elleix[1] are not used) at the quantile whose standard normal
// value is xsixsi, to order ilvl (1..4; below 1 counts as 1, above 4 as 4).
double xsitox(double xsixsi, std::span<const double, 6> elleix, int ilvl);

// A variable of the given mean and variance sigma2 whose cumulants are the sums escumr + dccumr
// (third to sixth in entries 2..5): the normalised cumulants are written to elleix, a standard
// normal number within +-4.5 (redrawn at most 1000 times, then the run stops naming routine) is
// carried through the Cornish-Fisher expansion to order ilvl. sigma2 <= 0 gives the mean.
double cumulant_variate(double mean, double sigma2, std::span<const double, 6> escumr,
                        std::span<const double, 6> dccumr, std::span<double, 6> elleix, int ilvl,
                        const char* routine);

} // namespace voran
