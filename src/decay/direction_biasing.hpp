// Decay-direction biasing: one product of a two- or three-body decay (a neutrino, or a photon of
// positron annihilation at rest) is sent preferentially along a chosen laboratory direction, the
// product weights carrying the correction.
#pragma once

namespace voran {

// Decides whether the decay of particle code kpa into kp1, kp2, kp3 (kp3 <= 0: two-body) is
// biased, which product (kpdcdr, 2 or 3) and the biasing axis in the parent rest frame (axes
// parallel to the laboratory's); eta = gamma*beta and gamcms of the parent, ldcrst at rest.
// Results in dcdrbs.
void stdcdb(int kpa, int kp1, int kp2, int kp3, double etax, double etay, double etaz,
            double gamcms, bool ldcrst);

// Samples the rest-frame direction of the biased product around the axis left by stdcdb, with
// 1 - cos(theta) exponential of slope 1/lambda, and the weight factor that keeps the result
// unbiased.
void dodcdb(double& cxcms, double& cycms, double& czcms, double& wcrrtn);

// A rigid rotation that brings the direction of a steered vector p onto a unit vector n: first p
// onto the z axis, then the z axis onto n.  Applied to every momentum of one decay it keeps the
// configuration's shape.
struct DecayTurn {
  bool axis0 = false; // p along the z axis
  bool flip0 = false; // ... and pointing down
  double cth0 = 1, sth0 = 0, cph0 = 1, sph0 = 0;
  bool axis1 = false; // n along the z axis
  bool flip1 = false; // ... and pointing down
  double cth1 = 1, sth1 = 0, cph1 = 1, sph1 = 0;

  DecayTurn(double px, double py, double pz, double nx, double ny, double nz);
  void apply(double& x, double& y, double& z) const;
};

} // namespace voran
