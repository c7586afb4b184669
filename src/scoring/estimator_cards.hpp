// Readers of the estimator cards.
#pragma once
#include <initializer_list>
#include <string_view>

#include "input/option_range.hpp"
#include "records/dimpar.hpp"

namespace voran {

// Largest magnitude of an estimator card's limit (coordinate, energy, angle) or normalisation
// (volume, area, factor): beyond any geometry or beam, and small enough that the product of a
// bin's widths and its normalisation stays inside the double range.
inline constexpr double kLargestEstimatorValue = 1e30;
// Largest interval count of an estimator card: the double words of the storage pool.
inline constexpr double kLargestIntervalCount = dimpar::nblnmx;

// Stops the run, naming the card and the field, when one of the WHATs ks (1-based) exceeds
// `limit` in magnitude.
inline void check_estimator_values(const double* what, std::initializer_list<int> ks, double limit,
                                   const char* card, const char* routine) {
  for (int k : ks) optcrd::check_magnitude(what, k, limit, card, routine);
}

// USRBIN and EVENTBIN (what[0] is rewritten as its absolute value), TCQUENCH (iprflg 1) and
// ROTPRBIN (iprflg 2) (the defaults of the range are written back into what[3..5]); the
// const forms work on a copy.
void usrbin(double* what, std::string_view sdum10);
void usrbin(const double* what, std::string_view sdum10);
void evtbin(double* what, std::string_view sdum10);
void evtbin(const double* what, std::string_view sdum10);
void extpar(int iprflg, double* what, std::string_view sdum);
void extpar(int iprflg, const double* what, std::string_view sdum);
void usrbdx(const double* what, std::string_view sdum10);
void usrtrk(const double* what, std::string_view sdum10);
void usrcll(const double* what, std::string_view sdum10);
void detini(const double* what, std::string_view sdum10);
void usryld(const double* what, std::string_view sdum10);
void evtdat(const double* what, std::string_view sdum10);
void rsncli(const double* what, std::string_view sdum10);

} // namespace voran
