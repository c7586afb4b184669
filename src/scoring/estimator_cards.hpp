// Readers of the estimator cards, and the output of the estimators after the event loop.
#pragma once
#include <string_view>

namespace voran {

void usrbin(const double* what, std::string_view sdum10);
void usrbdx(const double* what, std::string_view sdum10);
void usrtrk(const double* what, std::string_view sdum10);
void usrcll(const double* what, std::string_view sdum10);
void detini(const double* what, std::string_view sdum10);
void usryld(const double* what, std::string_view sdum10);
void evtbin(const double* what, std::string_view sdum10);
void evtdat(const double* what, std::string_view sdum10);
void rsncli(const double* what, std::string_view sdum10);
// TCQUENCH (iprflg 1) and ROTPRBIN (iprflg 2).
void extpar(int iprflg, const double* what, std::string_view sdum);
// Writes the results of every estimator.
void newplo();

} // namespace voran
