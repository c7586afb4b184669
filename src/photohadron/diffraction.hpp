// Diffractive final states of the photon/hadron generator: continuum masses, the momentum
// transfer with its mass-dependent slope, vector-meson and two-pion masses, resonances of low
// diffractive masses and their two- and three-body decays.
#pragma once

namespace voran {

// Mass of a diffractive continuum state between xmin and xmax (GeV); imode +-1 dM^2/u, +-2 a
// power law in u = M^2 - shift.  Invalid limits give 0.135 after a message.
double wkt_dfmass(double xmin, double xmax, double pref2, double pvirt2, int imode);
// Momentum transfer t (< 0) of a diffractive or quasi-elastic system with masses xm1, xm2, and
// the weight that turns the flatter sampling slope into the mass-dependent one.
void wkt_difslp(int idf1, int idf2, int ivec1, int ivec2, double xm1, double xm2, double xmx,
                double& tt, double& slwght, int& irej);
// Vector-meson (113, 223, 333) and two-pion (92) masses from tabulated spectra; ifla -1 builds
// the tables, -2 prints the statistics, 91 gives 0.35, other codes their table mass.
void wkt_samass(int ifla, double& rmass);
// Spectra dsigma/dM of rho, omega, phi and the two-pion continuum on the mass grids rma(k, i).
void wkt_dsigdm(const double (*rma)[50], double (*xma)[50], int nstep);

// Vector-meson or low-mass state replacing a side that does not dissociate.
void wkt_vecres(int& ivec, double& rmass, int& idpdg, int& idbam);
// Replaces a low continuum mass by an excited resonance of the dissociating particle, or not.
void wkt_massad(int iflmo, int ifl1, int ifl2, double pmass, double xmcon, double& xmout,
                int& idpdg, int& idcpc);
// Resonance candidates (at most 10) of a dissociating mother.
void wkt_difres(int idmoth, int ival1, int ival2, int* idpdg, int* idbam, double* rmass,
                double* rgam, double* rwg, int& listl);
// Decays entry npos of the event record into two or three bodies (isp 0 isotropic, 1
// transverse, 2 longitudinal polarisation of the decay angle; |ilev| the highest decay level).
void wkt_sdecay(int npos, int isp, int ilev);
// Two- and three-body decays at rest of a mass umo; the products are left in po3dcy.
void wkt_sdecy2(double umo, double am1, double am2, int isp);
void wkt_sdecy3(double umo, double am1, double am2, double am3, int isp);

// ---- Diffractive and elastic events
// --------------------------------------------------------------- Central diffraction (double
// pomeron) between mothers imoth1, imoth2 (imode 1).
void wkt_cdiff(int imoth1, int imoth2, int& msoft, int& mhard, int imode, int& irej);
// Elastic (iproc 2) and quasi-elastic vector-meson (3) events; -1 initialises, -2 prints.
void wkt_qelast(int iproc, int jm1, int jm2, int& irej);
// Diffraction dissociation of the sides flagged in idif1, idif2.
void wkt_difdis(int& idif1, int& idif2, int imoth1, int imoth2, double sprob, int imode, int& msoft,
                int& mhard, int& irej);
// Process type and cut numbers of a particle-pomeron system of combination ip at mass xmass;
// icut limits the number of cuts.
void wkt_difpro(int ip, int icut, int id1, int id2, double xmass, double p2v1, double p2v2,
                double sprob, int& iproc, int& isam, int& jsam, int& ksam, int& idir);
// Outgoing four-momenta with mass (px, py, pz, E, m) of masses xmp1, xmp2 at momentum transfer
// tt in the c.m. frame of podcms; irej 1 when the energy or t does not allow them.
void wkt_difkin(double xmp1, double xmp2, double tt, double* pmom1, double* pmom2, int& irej);
// Registers the outgoing side of mother imoth1 (particle, and the pomeron it absorbs unless
// ipar is 0) from its c.m. momentum p1 and the other side's p2, transformed to the record frame.
void wkt_difpar(int imoth1, int imoth2, int igenm, int ifl1, int ifl2, int ipar, const double* p1,
                const double* p2, int& iposh1, int& iposh2, int imode, int& irej);

} // namespace voran
