// Routines of the photon/hadron generator: set-up (defaults, model switches, fragmentation
// set-up, input cards), the particle table and its code conversions, the beam sides, the model
// parameter sets, the fatal exit with debug trace and rejection statistics, and the event
// record with its listings.
#pragma once
#include <string>
#include <string_view>

#include "runtime/fstring.hpp"
#include "runtime/stop.hpp"

namespace voran {

// Thrown by every fatal stop of the generator (non-zero status): main() ends the run with it
// like any other stop, tests catch it by its own type.
struct WktFatal : rt::Stop {};
// The one fatal service: ends the run with a failure status, `why` as the stop message.
[[noreturn]] void wkt_fatal(std::string_view why);

// ---- Set-up ----------------------------------------------------------------------------
// Defaults of every record of the generator.
void wkt_datini();
// Sets (imode 1) or prints (-1 one, -2 all) model switches; indx < 0 an integer parameter.
void wkt_setmdl(int indx, int ival, int imode);
// Prepares the string-fragmentation parameters and decay switches for the generator.
void wkt_fraini(int idefau);
// Electromagnetic coupling at virtuality q2 (GeV^2).
double wkt_alphae(double q2);
// Initialisation entry: units, print level, banner, defaults, particle table, default parton
// densities, then the cards on unit linp when linp >= 0.  irej: the print level on entry, 0 on
// return.
void wkt_init(int linp, int lout, int& irej);

// ---- Fatal exit, debug trace, rejection statistics -------------------------------------
[[noreturn]] void
wkt_abort(std::string_view why = "WKT_ABORT: execution terminated due to fatal error");
void wkt_trace(int istart, int iswi, int level);
void wkt_rejsta(int imode);

// ---- Particle table ----------------------------------------------------------------------
void wkt_pardat();
void wkt_cpcini(int nrows, const int* number, int* list);
int iwkt_pdg2id(int id_pdg);
int iwkt_id2pdg(int id_bam);
int iwkt_bar3(int id, int mode);
int iwkt_chr3(int id, int mode);
int iwkt_cnv1(int ipart);
rt::FixedString<15> wkt_pname(int id, int mode);
double wkt_pmass(int id, int mode);
void wkt_hacode(int if1, int if2, int& id1, int& id2);

// ---- Beam sides and parameter sets -------------------------------------------------------
// Defines side iside (1, 2) as the particle idpdg (idcpc 0), as a remnant of it (idcpc -1) or
// as the row idcpc (> 0); iside -2 lists both sides.
void wkt_setpar(int iside, int idpdg, int idcpc, double pvir);
void wkt_fitpar(int ioutp);
// Forgets the particles of the last loaded set (fresh runs and tests).
void wkt_fitpar_forget();

// ---- Event record and listings ----------------------------------------------------------
void wkt_regpar(int& isth, int& idpdg, int& idbam, int& jm1, int& jm2, double& p1, double& p2,
                double& p3, double& p4, int& iphis1, int& iphis2, int& ic1, int& ic2, int& ipos,
                int imode);
void wkt_ltrhep(int i1, int i2, double cod, double sid, double cof, double sif, double gam,
                double bgx, double bgy, double bgz);
int iwkt_anti(int id);
void wkt_prevnt(int npart);
void wkt_prstrg();

// ---- Neighbours: parton densities, hard scattering, event core ----------------------------
void wkt_setpdf(int idpdg, int& ityp, int& ipar, int& iset, int& iext, int& ipaval, int mode);
void wkt_actpdf(int idpdg, int k);
void wkt_getpdf(int npar, rt::FixedString<8>& pdfna, double& ala, double& q2mi, double& q2ma,
                double& xmi, double& xma);
double wkt_alphas(double q2, int imode);
// Number of stored density assignments, and a cleared table (fresh runs and tests).
int wkt_setpdf_entries();
void wkt_setpdf_clear();
void wkt_pdftst(int idpdg, double scale2, double p2mass);
void wkt_harini(int ip, int idp1, int idp2, double pv1, double pv2, int nout, int mode);
void wkt_event(int nev, double* p1, double* p2, double* fac, int& irej);

} // namespace voran
