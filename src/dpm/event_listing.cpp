// Listing of the dual-parton-model event record for debugging: the momenta of every entry, or
// its identities, nucleus and chain fields with the particle name.
#include "dpm/event_stages.hpp"
#include "records/dtevt.hpp"
#include "records/dtqvza.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {
namespace {

void list_momenta() {
  const Dtevt1& r = dtevt1;
  const int lout = dtqvza.lout;
  rt::write(lout, "(/,1X,'EVTPLO:',14X,'    content of COMMON /DTEVT1/',/,15X,"
                  "'           --------------------------',/,/,"
                  "'       ST    ID  M1   M2   D1   D2     PX     PY','     PZ      E       M',/)");
  for (int i = 1; i <= r.nhkk; ++i)
    rt::write(lout, "(I5,I5,I6,4I5,3F7.3,F8.3,F8.4)", i, r.isthkk(i), r.idhkk(i), r.jmohkk(1, i),
              r.jmohkk(2, i), r.jdahkk(1, i), r.jdahkk(2, i), r.phkk(1, i), r.phkk(2, i),
              r.phkk(3, i), r.phkk(4, i), r.phkk(5, i));
  rt::write(lout, "()");
}

void list_identities() {
  const Dtevt1& r = dtevt1;
  const Dtevt2& r2 = dtevt2;
  const int lout = dtqvza.lout;
  rt::write(lout, "(/,1X,'EVTPLO:',14X,' content of COMMON /DTEVT1/,/DTEVT2/',/,15X,"
                  "'        -----------------------------------',/,/,"
                  "'       ST    ID   M1   M2   D1   D2  IDR  IDXR',' NOBAM IDCH    M',/)");
  rt::FixedString<16> name;
  for (int i = 1; i <= r.nhkk; ++i) {
    int kf = r.idhkk(i);
    // Chains and the entries handed to fragmentation are listed under the code of a string.
    const int cls = kf / 10000;
    if (((cls == 7 || cls == 8) && kf != 80000) || kf == 99999) kf = 92;
    pyname(kf, name);
    rt::write(lout, "(I5,I5,I6,4I5,4I4,F8.4,2X,A)", i, r.isthkk(i), r.idhkk(i), r.jmohkk(1, i),
              r.jmohkk(2, i), r.jdahkk(1, i), r.jdahkk(2, i), r2.idres(i), r2.idxres(i),
              r2.nobam(i), r2.idch(i), r.phkk(5, i), name);
  }
}

} // namespace

void dt_evtplo(const int* /*irange*/, int mode) {
  if (dtqvza.lpri <= 4) return;
  if (mode == 1 || mode == 4) list_momenta();
  if (mode == 3 || mode == 4) list_identities();
}

void dt_evtout(int mode) {
  static rt::FArray<int, rt::Dim{1, nmxhkk}> irange{};
  if (mode == 2) return;
  dt_evtplo(&irange(1), mode);
}

} // namespace voran
