#include "neutrino/generator_setup.hpp"

#include "neutrino/parton_densities.hpp"
#include "neutrino/resonance.hpp"
#include "neutrino/xsec_tables.hpp"
#include "records/iounit.hpp"
#include "records/nikncm.hpp"
#include "records/nuxsnc.hpp"
#include "runtime/io.hpp"

namespace voran {

void fnunex(bool& lnunok) { lnunok = true; }
void fnuxex(bool& lnuxok) { lnuxok = false; }
void fresex(bool& lresok) { lresok = true; }

void nunini(int /*nunevt*/) {
  Nuncom& n = nuncom;
  n.nenmal = n.nenmil = n.nq2mal = n.nq2mil = n.nxbmal = n.nxbmil = 0;
  n.qselmi = n.qselma = n.xsemli = n.xsemla = -1;
}

void nuevin(int icx) {
  Nikncm& k = nikncm;
  k.lnurok = false;
  k.lnuxok = false;
  fnunex(k.lnunok);
  fnuxex(k.lnuxok);
  fresex(k.lnurok);
  if (k.lnurok) {
    k.wrsdsl = 1.4;
    k.iwrsds = 2;
    k.swrsds = 2.0;
    nurscm.frsenh = 1.0;
    resini();
  } else {
    k.wrsdsl = k.swrsds = 0;
    k.iwrsds = 0;
  }
  if (k.lnunok) {
    Nuncom& n = nuncom;
    n.ipdfid = 4;
    n.isimid = 1;
    n.imatti = 0;
    n.iq2sam = 2;
    n.nunsil = 0;
    n.ixcorr = 0;
    n.if1cor = 0;
    n.iq2exp = 2;
    n.ificlc = 1;
    nunini(0);
  }
  rt::write(iounit::lunout, "(/,/,' **** ',A,3L3,' ****',/)", " Neutrino generators initialized",
            k.lnuxok, k.lnunok, k.lnurok);
  if (icx != 0) {
    int iierr = 0;
    nucsrd(false, iierr);
    // The deep-inelastic events of the GRV98 sets interpolate the parton-density grid: it is
    // read here with the tables rather than at the first such event.
    Nuncom& n = nuncom;
    if (nuxsnc.lfrsds && k.lnunok && n.ipdfid >= 4 && n.ipdfid <= 6 && intinip.iiinip == 0) {
      n.isetun = n.ipdfid - 3;
      grv98_grid();
    }
  }
}

} // namespace voran
