// Momentum fractions of the chain ends of a two-chain event: the correction that gives one
// chain (or both) a prescribed mass, and the truncated beta sampler of a single fraction.
#pragma once

namespace voran {

// Corrects the fractions xp, xt of the chain (xp, xt) and their complements xxp = 1 - xp,
// xxt = 1 - xt so that sqrt(xp xt) = xxsq.  iopxkn = 1: the first true switch of lxflip
// (change one fraction, chosen at random), lmnxch (scale both), lmcons (keep the other
// chain's reduced mass xsq), else lpcons (keep xp - xt) or energy (keep xp + xt) decides,
// and xsq = sqrt(xxp xxt) on return.  Any other iopxkn sets both chains: sqrt(xxp xxt) = xsq
// as well.  A correction without a solution stops the run.
void xchkin(double& xp, double& xt, double& xxp, double& xxt, double xxsq, double& xsq, int iopxkn,
            bool lxflip, bool lmnxch, bool lmcons, bool lpcons);

// One fraction x on [xx0, xx1] from the density x^(gam-1) (1-x)^(eta-1); with xmn > 0 and
// gam < 1 the factor in x becomes (x^2 + xmn^2)^((gam-1)/2), finite at x = 0.  Anomalous
// limits and exponents are reported on the listing and the error unit.
double betrst(double gam, double eta, double xx0, double xx1, double xmn);

} // namespace voran
