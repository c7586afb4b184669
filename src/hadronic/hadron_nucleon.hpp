// Free hadron-nucleon cross sections (mb) by particle code and laboratory momentum (GeV/c):
// fits with their high-momentum continuation, the low-momentum nucleon-nucleon,
// antinucleon-nucleon, pion-, kaon- and antikaon-nucleon cross sections and the elastic
// hadron-nucleon scattering angles.
#pragma once
#include <span>

namespace voran {

// ---- Totals, elastic and inelastic on proton, neutron and deuteron --------------------------
double shptot(int ip, double pla); // total on a proton
double shntot(int ip, double pla); // total on a neutron
double shdtot(int ip, double pla); // total on a deuteron
double shpela(int ip, double pla); // elastic on a proton
double shnela(int ip, double pla); // elastic on a neutron
double shdela(int ip, double pla); // elastic on a deuteron: 0
double shpine(int ip, double pla); // shptot - shpela
double shnine(int ip, double pla); // shntot - shnela
// Start-up of the entry set (logarithm tables, continuation points); ipdum is not used.
int shxini(int ipdum);
// Continuation mode: 0 momentum-dependent join points, 1 no Regge continuation on nucleons,
// 2 upper ends of the fits capped at 40 (baryons) or 20 GeV/c (mesons).
int shslft(int iflag);
// Regge total and elastic cross section at squared c.m. energy s for one Regge row (6 x 2).
double stregg(double s, const double* srggft);
double seregg(double s, const double* srggft);

// ---- Nucleon-nucleon and antinucleon-nucleon ---------------------------------------------
void sinnel(int kproj, double ekin, double plab, double& sigela);
double sppine(double eke);
double snnine(double eke);
double snpine(double eke);
double spnine(double eke);
double snpidf(double eke);
void sapnpn(int jp, int ktarg, double plab, double& st, double& sela, double& sr, double& scx,
            double& sine, double& san);

// ---- Pion-nucleon (tables of sigmapi.bin) ------------------------------------------------
void pisgrd();
double pincsg(int ip, int it, double pla, double algpla, double* piprsg);
double piresg(int ir, double pla, double algpla);
double pinccs(int ip, int it, double pla, double algpla, double& omcost);

// ---- Kaon- and antikaon-nucleon ----------------------------------------------------------
void sgkaon(int kproj, int ktarg, double pla, double ekin, double& stotal, double& sinel,
            double& selas, double& scx);
void sgkadf(int kproj, int ktarg, double pla, double ekin, double* cflgnd, bool lchexc);
double cskanc(int ip, int it, double pla, double ekin, double& omcsth);
void sgkbar(int kproj, int ktarg, double pla, double ekin, double& stotal, double& sinel,
            double& selas, double& scx, double& ssigm, double& ssigmc, double& ssigm0,
            double& slambd);
void sgkbdf(int kproj, int ktarg, double pla, double ekin, double* cflgnd, bool lchexc, int ipo);
double cskbnc(int ip, int it, double pla, double ekin);
// Forgets the antikaon amplitudes loaded from the text files, so that the next sgkbar call
// looks at the tables again (for tests that load different tables in one process).
void sgkbar_reset();

// ---- Elastic slope and angles -------------------------------------------------------------
double rhoapx(int kp, int kt, double pla, double umo, double sigthn);
double bslcrv(int kproj, int ktarg, double pproj, double& bslohn, double& curvhn, double& rhofhn);
double scbscr(int kproj, int ktarg, double pproj, bool llabfr, double& omcost);
double ssncnc(int kproj, int ktarg, double ekin, double pla, double& csncnc, double& omcsnc);

// ---- Elastic-scattering data file -----------------------------------------------------------
void elsgrd();
void bptdrd();

} // namespace voran
