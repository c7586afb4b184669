// What the neutrino and the charged-lepton collision handlers of the cascade share: the
// potentials at the collision point, the production point and its shell, the hole and
// collision record, the formation bookkeeping of a product and the end of an accepted
// collision.
#pragma once

namespace voran {

// Potentials at the collision point of projectile kprjct on the struck nucleon ktargt of the
// current nucleus; lqelst: two-body final state (for the removal-energy correction).
struct CollisionPotentials {
  double vcprji = 0, vcoloc = 0, vctrgi = 0, efabtr = 0, ekfloc = 0, rtmloc = 0, vtrwll = 0;
  double vprncl = 0, vtrncl = 0, dvtdet = 0;
  int itfrmi = 1, inchlp = 1;
  bool lrmnow = false;
};
CollisionPotentials collision_potentials(int kprjct, int ktargt, bool lqelst);

// The quasi-elastic pair of the collision list nucpar (the nucleon first when ndnicm lists a
// nucleon first): its positions, the energy transferred to the nucleon of mass amtg and the
// virtuality per lepton mass that sets the lepton's formation scale (1e30 for a massless lepton).
struct QuasiElasticPair {
  int knucln = 1, klepnu = 2;
  double qtrns0 = 0, anulen = 1e30;
};
QuasiElasticPair quasi_elastic_pair(double amtg);

// Q-value of the collision for the residual nucleus (iaaft, izaft) of the current nucleus;
// 0 on a free nucleon.
double reaction_q_value(int iaaft, int izaft);

// Density and Fermi energy remembered at an impact collision: the mean of the struck nucleon's
// and the impact point's.
void remember_impact_medium();

// Formation time in the collision frame of a quasi-elastic product: the lepton's from its
// virtuality scale, the nucleon's from the energy transfer; with Lorentz dilation when the
// formation flag asks for it (p and amkp the product's momentum and mass, amproj the
// projectile's mass, amtg the struck nucleon's).
double quasi_elastic_formation(bool lepton, double scale, double p, double amkp, double amproj,
                               double amtg);

// Midpoint between the struck nucleon and the projectile, its radius and the half separation.
struct ProductionPoint {
  double x = 0, y = 0, z = 0, r = 0, half = 0;
  int isfprd = 0;
  double rhoprd[2] = {0, 0};
};
ProductionPoint production_point();
// The radial shell of the point, starting from the smaller of the collision and struck-nucleon
// shells; returns false when the walk leaves the shell table (isfprd is then 0 or mcsfbn + 1).
bool production_shell(ProductionPoint& p);

// Records the collision and the hole of the struck nucleon; returns the collision number.
int record_collision(int ikpmx, bool lbimpc, int& icycl, int& nhole, double amoutg, double amproj,
                     const char* routine);

// Start point, last collision point, correlation marks and formation time of product kp of
// collision n; kprnuc and taucms as the formation-time routine takes them, declen the decay
// length of the production point (<= 5e-16: none), ptrans the transverse momentum, amkp the
// mass the formation time uses.
void form_product(int kp, int n, int kprnuc, double amkp, double taucms, double declen,
                  double ptrans, bool reset_shift);

// The end of an accepted collision: the counters, the configuration update, the Fermi levels.
void finish_accepted(int& icycl, int& nhole, int nprot, int nneut, int& npro0, int& nneu0,
                     bool& lbimpc, bool& ltrnxt, int isfsav);

// Quark count of strange and heavier flavours of a hadron-table code (antiquarks negative).
int heavy_quarks(int code);

// Shell-table value of the current nucleus: gmstor(s + offset); 0 on a free nucleon, which has
// no shell tables.
double shell_table(int s, long offset);

} // namespace voran
