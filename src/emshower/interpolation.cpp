// Interpolation of tabulated data by interpolation laws.
#include "emshower/interpolation.hpp"

#include <cmath>

#include "numerics/flabrt.hpp"

namespace voran {

namespace {

[[noreturn]] void unimplemented() { flabrt("INPWXS", "Unimplemented interpolation law"); }

} // namespace

// Arrays are addressed 1-based as in the tables: ematrx[j-1] is energy point j and
// fmatrx[(j-1)*nxbin + ix-1] value ix of that point.
void inpwxs(double ekeneu, const double* fmatrx, const double* ematrx, int nxbin, int nebin,
            int jntlaw, double* sigpwx) {
  int law = jntlaw;
  int intlow = 0, inthgh = 0;
  if (jntlaw > 99) {
    law = jntlaw % 100;
    intlow = (jntlaw % 10000) / 100;
    inthgh = jntlaw / 10000;
  }
  auto e = [ematrx](int j) { return ematrx[j - 1]; };
  auto f = [fmatrx, nxbin](int ix, int j) { return fmatrx[(j - 1) * nxbin + ix - 1]; };
  auto zero = [&] {
    for (int ix = 1; ix <= nxbin; ++ix) sigpwx[ix - 1] = 0;
  };
  auto copy = [&](int j) {
    for (int ix = 1; ix <= nxbin; ++ix) sigpwx[ix - 1] = f(ix, j);
  };
  auto loglog = [&](int ja, int jb) {
    return (std::log(e(jb)) - std::log(ekeneu)) / (std::log(e(jb)) - std::log(e(ja)));
  };
  int iea = 0, ieb = 0;
  double weigha = 0;
  if (ekeneu <= e(1)) {
    if (intlow == 1) return zero();
    if (intlow == 2) {
      if (law != 5) flabrt("INPWXS", "INTLOW=2,INTLAW!=5");
      iea = 1, ieb = 2;
      weigha = loglog(iea, ieb);
    } else {
      if (law == 1) return copy(1);
      iea = 1, ieb = 2, weigha = 1;
    }
  } else if (ekeneu >= e(nebin)) {
    if (inthgh == 1) return zero();
    if (inthgh == 2) {
      if (law != 5) flabrt("INPWXS", "INTHGH=2,INTLAW!=5");
      iea = nebin - 1, ieb = nebin;
      weigha = loglog(iea, ieb);
    } else {
      if (law == 1) return copy(nebin);
      iea = nebin - 1, ieb = nebin, weigha = 0;
    }
  } else {
    iea = 1, ieb = nebin;
    while (iea + 1 < ieb) {
      const int iem = (iea + ieb) / 2;
      if (ekeneu >= e(iem))
        iea = iem;
      else
        ieb = iem;
    }
    switch (law) {
    case 0:
    case 2:
    case 4: weigha = (e(ieb) - ekeneu) / (e(ieb) - e(iea)); break;
    case 3:
    case 5: weigha = loglog(iea, ieb); break;
    case 1: break;
    default: unimplemented();
    }
  }
  const double weighb = 1 - weigha;
  for (int ix = 1; ix <= nxbin; ++ix) {
    const double fa = f(ix, iea);
    switch (law) {
    case 1: sigpwx[ix - 1] = fa; break;
    case 0:
    case 2:
    case 3: sigpwx[ix - 1] = fa * weigha + f(ix, ieb) * weighb; break;
    case 4:
    case 5: sigpwx[ix - 1] = std::exp(std::log(fa) * weigha + std::log(f(ix, ieb)) * weighb); break;
    default: unimplemented();
    }
  }
  if (nxbin <= 0 && (law < 0 || law > 5)) unimplemented();
}

void inpwdt(double ecurr, const double* fmatrx, const double* ematrx, int nxbin, int nebin,
            const int* intlaw, const int* nendlw, int nintlw, double* sigpwx) {
  (void)nebin;
  int k = 1;
  int start = 1;
  if (nintlw > 1) {
    for (k = 1; k < nintlw; ++k) {
      if (ematrx[nendlw[k - 1] - 1] > ecurr) break;
      start = nendlw[k - 1];
    }
  }
  const int end = nendlw[k - 1];
  inpwxs(ecurr, fmatrx + static_cast<long>(start - 1) * nxbin, ematrx + (start - 1), nxbin,
         end - start + 1, intlaw[k - 1], sigpwx);
}

} // namespace voran
