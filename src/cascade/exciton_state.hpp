// Working state of the exciton pre-equilibrium stage, shared by its control, its channel
// evaluation and its emission.  Channel arrays are indexed 1 neutron, 2 proton; the nucleon-kind
// arrays of the nuclear records 1 proton, 2 neutron.  GeV, fm.
#pragma once
#include "runtime/array.hpp"

namespace voran::exciton {

using Pair = rt::FArray<double, rt::Dim{1, 2}>;
using IPair = rt::FArray<int, rt::Dim{1, 2}>;

struct Vec {
  double x = 0, y = 0, z = 0;
};

struct State {
  int ipt = 2; // nucleus slot
  // Exciton counts.
  IPair npart{}, npart0{}, n0part{}, nprfix{}, nemssd{}, jemssd{};
  int nptot = 0, nptot0 = 0, nexctt = 0, nextot = 0, jemfix = 0, itacc = 0;
  double eprfix = 0;
  rt::FArray<double, rt::Dim{1, 29}> epsfix{};
  rt::FArray<int, rt::Dim{1, 520}> ihlfix{};
  int nhini = 0;
  double anneut = 0, anprot = 0, anptot = 0;
  // Bounds.
  int nexeq = 0, nexmx0 = 0, nexmxx = 0, nexmx = 0;
  double exctmx = 0;
  // Excitation.
  double umo = 0, umo2 = 0, tveff = 0, tveff0 = 0, temnu = 0, holett = 0, holave = 0;
  double ebnrnd = 0;
  // Residual frame and projectile axis.
  double gamcm = 1, etacm = 0;
  Vec eta{}, axcm{}, ori{};
  double pcmori = 0, sintor = 0, cospor = 0, sinpor = 0;
  bool lsmpan = false;
  // Cascade-list candidates.
  int mnucts = 0, jnucts = 0, knucts = 0, nrptot = 0;
  bool lnucts = false, lanucs = false, lnucnf = false, lnucpr = false;
  Pair rhosav{};
  double ekfsav = 0;
  // Decoded switches.
  int jexctf = 0, kexctf = 0, nexctf = 0, lexctf = 0, mexctf = 0, jcbflg = 0, kcbflg = 0;
  int jhlfxf = 0, khlfxf = 0;
  IPair jcnbpr{};
  // Probability cut-off.
  double sgmcur = 0, sgmini = 0, prbpin = 1, prbcur = 1, prbpre = 1, prbcum = 1, rndpre = 0;
  double epsctf = 0, xcycl = 0, fxcycl = 0;
  // Flags.
  bool lgoon = false, lisotr = false, listmp = false, lnwc2n = false;
  int nemiss = 0, icclcs = 0, npcscd = 0, icycl = 0;
  // Channel quantities.
  double aaftr = 0;
  Pair zaftr{}, amnaft{}, ammaft{}, eexdlt{}, eexmnm{}, qemiss{}, epsmx{}, epsdlt{}, epseex{};
  Pair eexanw{}, epsany{}, erncm{};
  rt::FArray<bool, rt::Dim{1, 2}> lsplvl{};
  double epsmxs = 0, erncms = 0; // channel values saved by particle fixing
  // Step quantities.
  Pair rhordc{}, rhonuc{}, rhoavg{};
  double ekfcnn = 0, aefref = 0, aefrav = 0, aefres = 0, aefras = 0, clamdi = 1, detfmn = 0;
  double demnfc = 0, rhocmp = 0, rdclor = 0, rhonow = 0;
  // Current channel and its accepted emission.
  int jemiss = 1, iemiss = 2, kpnuc = 8;
  double eps = 0, eps0 = 0, amnhlp = 0, epsinv = 0, betwll = 0, epswll = 0, ethres = 0;
  double rattcm = 1, pefref = 0, bndgen = 0, bnduse = 0, epsmin = 0, ekprmx = 0, epstmx = 0;
  Vec cnuc{}; // direction of a trapped cascade nucleon in the residual frame
  // Formation times.
  double tauprj = 0, tautrg = 0, taupmx = 0, dettau = 0, taucms = 0, pridnc = 0, prncid = 0;
  bool ltaprj = false, lidnuc = false;
  // Knock-out partner.
  double pcmspt = 0, ecmspt = 0, prbiso = 0;
  Vec c2p{};
  // Pair frame of the last knock-out (velocity P/M and Lorentz factor in the residual frame,
  // invariant mass) and the number of pairs it drew.
  Vec etam{};
  double gamccm = 1, ummo = 0;
  int ic4250 = 0;
};

inline State st;

// Lorentz boost of (e, p) into the frame moving with eta = P/M (gamma = E/M), and back.
inline void to_frame(const Vec& eta, double gam, double e, const Vec& p, double& ef, Vec& pf) {
  const double ep = eta.x * p.x + eta.y * p.y + eta.z * p.z;
  const double h = e - ep / (gam + 1);
  pf = {p.x - eta.x * h, p.y - eta.y * h, p.z - eta.z * h};
  ef = gam * e - ep;
}
inline void from_frame(const Vec& eta, double gam, double ef, const Vec& pf, double& e, Vec& p) {
  const double ep = eta.x * pf.x + eta.y * pf.y + eta.z * pf.z;
  const double h = ef + ep / (gam + 1);
  p = {pf.x + eta.x * h, pf.y + eta.y * h, pf.z + eta.z * h};
  e = gam * ef + ep;
}

// Channel set-up of both channels (first: at the stage's set-up, with the one-hole levels).
void channel_setup(bool first, int nhole);
// Hole-averaged quantities of a step.
void step_quantities(int nhole);
// Evaluates channel st.jemiss; true when it accepts an emission.
bool channel(int nhole, bool last_channel);
// Emits the accepted nucleon; false when coalescence asks for the event to be sampled again.
bool emit(double wee, int nhole, int icycl);
// Coefficients a0, a1, a2 of the Legendre distribution of a later emission with nhole holes,
// and a direction drawn from it in the residual frame (m, pcms, eepcm: the emitted nucleon's
// mass, momentum and energy there).
void legendre_coefficients(int nhole, double acoleg[3]);
Vec legendre_direction(int nhole, double m, double pcms, double eepcm);
// Direction in the residual frame of a nucleon of mass m and momentum pcms knocked out of a
// single-hole configuration: the projectile-like nucleon meets a struck nucleon of the Fermi sea,
// pairs are drawn until the partner stays above the Fermi level (the ninth pair is isotropic in
// its frame and kept); the partner's recoil is stored in cospre.c2nd, pcmspt and ecmspt.
Vec knock_out(double m, double pcms);
// Formation times of a generic exciton: first pass at the largest energy, trial pass.
void formation_first(int nhole);
void formation_trial(int nhole, double ekewll_trial, double plawll, double& tautau);

} // namespace voran::exciton
