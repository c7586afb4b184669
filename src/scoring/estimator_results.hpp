// Result writers of the estimators, run once after the event loop of a run.
#pragma once

namespace voran {

// Writes the results of every estimator family, in the order of the writers below.
void newplo();
// Mesh estimators (USRBIN binnings); also closes the units of the event-by-event binnings.
void usbend();
// Boundary-crossing estimators.
void usxend();
// Track-length and collision estimators.
void utcend();
// Yield estimators.
void usyend();
// Residual-nuclei estimators.
void rsnend();
// Event-by-event energy-deposition detectors.
void detend();

// Before the first history: reserves the units that other cards of the run write (the seed
// files, the error messages, the generators' printouts, the USERDUMP dump, whose file must not
// exist yet), settles and reserves the detectors' unit past them, opens the event data and the
// event-by-event binnings past these and reserves their units too, then settles
// the unit and file of every estimator that newplo will write, in its order, past every
// reserved unit, says them on the listing and the standard output, and stops the run when an
// estimator would find none (result_files.hpp).  Each writer settles its own estimators in the
// passes in which it writes them.
void settle_result_units();
void reserve_run_units();
void usbend_units();
void usxend_units();
void utcend_units();
void usyend_units();
void rsnend_units();
void detend_units();

} // namespace voran
