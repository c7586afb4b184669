// Weighting of energy deposits: Birks quenching (fkbirk, and quenmg for the event dump), linear
// energy transfer (getlet) and the quality factor as a function of it (qfrlet, qltwei).
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

// Quenched deposits of the event dump: row i deposit (or segment) i of the step, column j
// quenching option j.
using QuenchTable = rt::FArray<double, rt::Dim{1, dimpar::mxtrck}, rt::Dim{1, 10}>;

// Birks factor of a deposit: the fraction of its energy a scintillator emits as light.
// dedxbk >= 0: the stopping power (GeV/cm); < 0: minus the deposited (unweighted) energy of a
// point deposit, whose stopping power follows from the caller code icall. birkln, birksq: the
// first- and second-order coefficients (per GeV cm2/g and its square).
double fkbirk(int ij, double dedxbk, int mreg, int icall, double birkln, double birksq);
// Quenched values of the current deposits for every quenching option of the event dump: the
// point deposit rull (icode 10..99) in row 1, or the segments of the current step (icode < 10).
void quenmg(int icode, int mreg, double rull, QuenchTable& dtquen);
// LET (keV/um) of particle ij of kinetic energy ekin and momentum pla in material matlet;
// tdelta <= 1e-30 unrestricted, else restricted to delta rays up to tdelta (GeV).
double getlet(int ij, double ekin, double pla, double tdelta, int matlet);
// Quality factor of LET dedxxx (keV/um when lkevum, else GeV/cm): ifqlet 0 the table, 1 the
// analytic relation.
double qfrlet(double dedxxx, bool lkevum, int ifqlet);
// Quality factor of a deposit econtr (energy x weight) made by ij (208, 211 or a particle code)
// in region mreg with caller code icall, from its LET in the reference material.
double qltwei(int ij, double econtr, int mreg, int icall);

} // namespace voran
