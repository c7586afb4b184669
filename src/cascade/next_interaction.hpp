// Working state of the next-interaction selection of a cascade particle: nwisel takes the
// particle up, nwinxt continues its search after a refused collision.  Both entries run one
// body over this state, which keeps its values between calls; the selection resumes at the loop
// top, the retry point, the capture point or inside the bin loop.
#pragma once

namespace voran::cascade {

struct NextInteractionState {
  // Particle and options.
  int ikpmx = 0, kproj = 0, jptype = 0, nactot = 0;
  bool lfrmck = false, ltrprc = false;
  double ekthrs = 0;
  int jftflg = 0, junrhf = 0, jrhfl1 = 0, krhfl1 = 0, mrhfl1 = 0, nrhfl1 = 0;
  bool lrheff = true;
  double dltage = 0, ekenwi = 0, betgvn = 1, etagvn = 1;
  double pdebro = 0, almbro = 0, almbrs = 0, debrls = 0, debrl0 = 0, rpronu = 0, almpro = 0;
  double radout = 0;
  int isfout = 0;
  double rhrusf = 1, trelax = 0;
  bool lrelax = false;
  double rhocmp = 0, rhoexi = 0, rhomin = 0;
  int itcexi = 0, nsc = 0, ilincl = 0;
  // Channel switches: elastic, charge exchange and inelastic; strangeness exchange; annihilation.
  double felcxi = 1, fstexc = 1, fannhl = 1, felcrr = 1;
  double sgunfl[2] = {}, sgsvpi[2] = {};
  double sigmp0 = 0, sigmn0 = 0, sigdc0 = 0, sigms0 = 0, sigpa0 = 0, signa0 = 0, sigps0 = 0;
  double signs0 = 0, sigph0 = 0, signh0 = 0;
  double rhobim = -1e30, rhosav = -1e30;
  bool lnwnxt = false, lg4700 = false, lrcfst = false, lfscmp = true, lpicpt = false;
  bool lescfr = false, lstrtr = false, lprblm = false, ltnnou = false, lghost = false;
  bool lclsav = false, llmdbr = false, lcblob = false;
  bool lnopar = false; // at rest, no partner could be had at any capture point
  int ic2000 = 0, ic2100 = 0, ntrial = 0, ntripf = 0, ighost = 0, icount = 0, ighext = 0;
  double steptt = 0, sdres = -1e30;
  int mpclsc = 0;
  double vbarmx = 0;
  // Position and trapping.
  double egiven0 = 0, ekat00 = 0, pnsave = 1;
  int isfgoo = 0, isfin0 = 0;
  double ekrcmp = 0, ekcmpr = 0;
  // Orbit and formation paths.
  double pathfr = 0, pablob = 0, pabltt = 0, radncl = 0, vprsav = 0, bfcmax = 0;
  int mssfbn = 0;
  double gllncr = 0;
  // Stepping.
  double anmfp = 0, sbmfp = 0, dcurbn = 0, sbbin = 0, sdbin = 0, sbcom = 0, sdcom = 0, sacom = 0;
  double sabcm = 0, patftt = 0, dcurac = 0, dcurab = 0, dcuhlp = 0, dcuuse = 0, rndint = 0;
  int isfsav = 0;
  // Partner and acceptance.
  int itfrmi = 1, isfrtt = 0, isfrtc = 0, isfrun = 0, isfcl0 = 0, itfrm2 = 0, itfrm3 = 0;
  int iswave = 0, itfrst = 0, knfrst = 0;
  double sigmsa = 0, freje = 0, rndpau = 0, sigmar = 1, rndrej = 0, proabs = 0, umo2 = 0;
  double ekesig = 0, pprsig = 0, almeff = 0, sigmhl = 0, frejet = 1;
  int isfhlp = 0;
  double ximhlp = 0, yimhlp = 0, zimhlp = 0, rimhlp = 0;
  long bins = 0;     // bins stepped in this call (guard)
  long moves = 0;    // ghost moves in this call (guard)
  long draws = 0;    // smeared points drawn in this call (guard)
  long captures = 0; // capture points of this particle (guard)
  long points = 0;   // collision points of this particle (guard)
};
inline NextInteractionState nwisel_state;

// Decodes the digits of an option word of the unfolding (units, tens, hundreds, and the
// thousands with the ten-thousands).
void decode_unfolding_options(int irhfl1, int& j, int& k, int& m, int& n);
// The correlation factor of an accumulated phase x as far as a test against the uniform u
// needs it: the factor fpauco(x), or 1 when u lies below a lower bound of the factor (the test
// "factor <= u" then fails either way).
double correlation_factor(double x, double u);

} // namespace voran::cascade
