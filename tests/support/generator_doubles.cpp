// Scripted versions of the generators' event entries: linked into the test programs, they
// replace the library's entries (each alone in its object file); use_generators hands the calls
// back to the generators themselves.
#include "support/generator_doubles.hpp"

#include "dpm/dpm_events.hpp"
#include "qmd/qmd_events.hpp"

namespace voran {

void dt_kkinc(int npmass, int npchar, int ntmass, int ntchar, int idp, double epn, int kkmat,
              int& irej) {
  test::GeneratorDoubles& d = test::generator_doubles;
  ++d.dpm_calls;
  d.last_dpm = {npmass, npchar, ntmass, ntchar, idp, kkmat, epn};
  irej = d.dpm ? d.dpm(d.last_dpm) : 1;
}

void rrqmd(float relgev, int inn1, int inz1, int inn2, int inz2) {
  test::GeneratorDoubles& d = test::generator_doubles;
  ++d.qmd_calls;
  d.last_qmd = {relgev, inn1, inz1, inn2, inz2};
  if (d.qmd) d.qmd(d.last_qmd);
}

void test::GeneratorDoubles::use_generators() {
  reset();
  dpm = [](const DpmCall& c) {
    int irej = 0;
    dpm_event(c.npmass, c.npchar, c.ntmass, c.ntchar, c.idp, c.epn, c.kkmat, irej);
    return irej;
  };
  qmd = [](const QmdCall& c) { qmd_event(c.relgev, c.inn1, c.inz1, c.inn2, c.inz2); };
}

} // namespace voran
