// Readers of the estimator cards.
#pragma once
#include <string_view>

namespace voran {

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
