// Identity and pole mass of a member of the associated-production menus.
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "records/parmbl.hpp"

namespace voran {

// Minimal version: each menu gives its ground member whatever the member asked for: a nucleon
// (proton for a positive charge), the Lambda, a kaon (K+ or K0 by the charge); the identities of
// every menu member replace it.
void getifo(int ikat, int, int, int im, int& itp, int& npd, float& em) {
  const Prtpar& c = prtpar;
  switch (ikat) {
  case 1:
    itp = im > 0 ? 2 : 1;
    npd = 0;
    em = c.emnuc;
    return;
  case 2:
    itp = 13;
    npd = 0;
    em = c.emlamb;
    return;
  case 3:
    itp = 14;
    npd = im > 0 ? 2 : 1;
    em = im > 0 ? c.emkap : c.emka0;
    return;
  default: errex("wrong ikat in getifo");
  }
}

} // namespace voran
