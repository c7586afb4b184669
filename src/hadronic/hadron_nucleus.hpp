// Hadron-nucleus and nucleus-nucleus cross sections (mb) on one nucleus: the general
// parametrisations, the nucleon, pion, kaon and antinucleon nucleus routines, the per-nucleus
// dispatch and the nucleus-nucleus reaction cross sections.
#pragma once

namespace voran {

// Avogadro's number times 1e-27: density x avogmb / atomic weight x sigma(mb) is 1/cm.
inline constexpr double avogmb = 0.60221367e-3;

// ---- General parametrisations ----------------------------------------------------------------
// Inelastic cross section si (mb) and interaction length zl (g/cm2) of particle it on a nucleus
// of mass number aaa at kinetic energy eke and momentum po; draws a random number to choose
// between K0 and anti-K0 for KAONLONG and KAONSHRT.
void nizl(int it, double aaa, double eke, double po, double& si, double& zl);
// Elastic cross section sel and length zl of particle it (1..64) on (zz, aa).
void sigelh(int it, double zz, double aa, double ekin, double poo, double& sel, double& zl);
// Elastic family of a particle code -6..64 (0: no hadronic elastic scattering).
int elastic_family(int it);
// Inelastic family of a particle code -6..64 (-1 light ions, -2 heavy ion, 0 none).
int inelastic_family(int it);

// ---- Nucleon-nucleus ----------------------------------------------------------------------------
double xseneu(double e, double pla, double ztar, double atar);
double xsepro(double e, double pla, double ztar, double atar);
double sipash(double eke, double atar, int iztar);
double sinash(double eke, double atar, int iztar);
double xcoucr(int ip, int ichcmp, int iz, double atar, double ekin, double sigcmp);
double sneunc(double eke, double pla, double atar, int iztar);
double senenc(double eke, double pla, double atar, int iztar);
double spronc(double eke, double pla, double atar, int iztar);
double seprnc(double eke, double pla, double atar, int iztar);
double stnash(double eke, double atar, int iztar);

// ---- Pion-, kaon- and antinucleon-nucleus: total, elastic, inelastic ------------------------
double spiatt(int ip, double eke, double pla, double z, double a);
double spiael(int ip, double eke, double pla, double z, double a);
double spiain(int ip, double eke, double pla, double z, double a);
double spitnw(int ip, double eke, double pla, double z, double a);
double spienw(int ip, double eke, double pla, double z, double a);
double spiinw(int ip, double eke, double pla, double z, double a);
double spitld(int ip, double eke, double pla, double z, double a);
double spield(int ip, double eke, double pla, double z, double a);
double spiild(int ip, double eke, double pla, double z, double a);
double sknatt(int ip, double eke, double pla, double z, double a);
double sknael(int ip, double eke, double pla, double z, double a);
double sknain(int ip, double eke, double pla, double z, double a);
// Forgets the kaon working tables so that the next call builds them from kaxscm again.
void sknatt_reset();
double sancat(int ip, double eke, double pla, double z, double a);
double sancae(int ip, double eke, double pla, double z, double a);
double sancai(int ip, double eke, double pla, double z, double a);

// ---- Dispatch and nucleus-nucleus ---------------------------------------------------------------
void nizlnw(int it, double zzh, double aah, double eke, double po, double& si, double& zl);
void sigiaa(int jzproj, int japroj, double& amproj, int jztarg, int jatarg, double& amtarg,
            double ekproj, double& sine);
double aalexs(int jzproj, int japroj, double& amproj, int jztarg, int jatarg, double& amtarg,
              double ekproj);
double rdaaxs(int iamass);
double dpmxs(int ij, int itt, int ipp, double ecm);

// ---- One nucleus at unit density --------------------------------------------------------------
void siginh(int it, double zzz, double aaa, double ekin, double poo, double& sine, double& ainl);
void sigel(int kproj, double zzz, double aaa, double ekin, double poo, double& sel, double& zl);

} // namespace voran
