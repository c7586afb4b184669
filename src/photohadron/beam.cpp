// The two sides of a collision: a particle of the table (a photon with its virtuality) or the
// remnant of a hadron with given flavours, written into the collision record; and their listing.
#include <cmath>

#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/pogcms.hpp"
#include "records/pohdfl.hpp"
#include "records/poinou.hpp"
#include "records/popar1.hpp"
#include "records/popar2.hpp"
#include "runtime/io.hpp"

namespace voran {

void wkt_setpar(int iside, int idpdg, int idcpc, double pvir) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  auto& g = pogcms;
  auto& h = pohdfl;
  if (iside == -2) {
    if (!talk) return;
    for (int k = 1; k <= 2; ++k) {
      rt::write(lo, "(1X,A,I2,2X,A,2I7,2E12.3)", "WKT_SETPAR: side", k, "IDPDG,IDcpc,PMASS,PVIRT",
                g.ifpap(k), g.ifpab(k), g.pmass(k), g.pvirt(k));
      if (g.ifpap(k) == 81 || g.ifpap(k) == 82)
        rt::write(lo, "(5X,A,5I7)", "remnant:IDPDG,IDcpc,IVAL,IFLA1,2", h.ideqp(k), h.ideqb(k),
                  h.ihfls(k), h.ihfld(k, 1), h.ihfld(k, 2));
    }
    return;
  }
  if (iside != 1 && iside != 2) {
    if (talk) rt::write(lo, "(/1X,A,I6)", "wkt_setpar: invalid argument (Iside)", iside);
    return;
  }
  int code = idpdg, idx = 0;
  if (idcpc == 0) {
    h.ihfls(iside) = 1;
    h.ihfld(iside, 1) = 0;
    h.ihfld(iside, 2) = 0;
    idx = iwkt_pdg2id(idpdg);
  } else if (idcpc == -1) {
    code = iside == 1 ? 81 : 82;
    const int r = iwkt_pdg2id(code);
    const int hb = iwkt_pdg2id(idpdg);
    // The hadron must be in the table before its remnant row is changed.
    if (hb == 0) {
      if (talk)
        rt::write(lo, "(/1X,A,I10)", "wkt_setpar: remnant of a particle not in the table", idpdg);
      wkt_fatal("wkt_setpar: remnant of a particle not in the table");
    }
    h.ideqb(iside) = hb;
    h.ideqp(iside) = idpdg;
    auto& p = popar2;
    const int b = std::abs(hb);
    p.xm_list(r) = p.xm_list(b);
    p.tau_list(r) = p.tau_list(b);
    p.gam_list(r) = p.gam_list(b);
    const bool valence = h.ihfls(iside) == 1;
    p.ich3_list(r) = valence ? iwkt_chr3(hb, 0) : 0;
    p.iba3_list(r) = valence ? iwkt_bar3(hb, 0) : 0;
    int f1 = h.ihfld(iside, 1), f2 = h.ihfld(iside, 2), f3 = 0;
    if (valence) {
      if (std::abs(f1) > 1000) {
        f3 = f2;
        f2 = f1 / 100 - 10 * (f1 / 1000);
        f1 = f1 / 1000;
      } else if (std::abs(f2) > 1000) {
        f3 = f2 / 100 - 10 * (f2 / 1000);
        f2 = f2 / 1000;
      }
    }
    p.iq_list(1, r) = f1;
    p.iq_list(2, r) = f2;
    p.iq_list(3, r) = f3;
    idx = r;
    if (talk && podebg.ideb(87) >= 5) {
      rt::write(lo, "(1X,A,I3)", "wkt_setpar: remnant assignment side", iside);
      rt::write(lo, "(1X,A,5I7)", "IDPDG,IFL1,2,3,IVAL", code, f1, f2, f3, h.ihfls(iside));
    }
  } else {
    // A row given directly: its PDG code is that of the row.
    idx = idcpc;
    code = iwkt_id2pdg(idcpc);
  }
  g.ifpap(iside) = code;
  g.ifpab(iside) = idx;
  g.pmass(iside) = wkt_pmass(idx, 0);
  g.pvirt(iside) = code == 22 ? std::abs(pvir) : 0.0;
}

} // namespace voran
