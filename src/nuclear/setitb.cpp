// The driver of the isotope tables: which nuclei the cascade needs, and their isotope indices
// (1..304 the natural isotopes, 305..350 the quasi-stable ones, from 351 on any other nucleus in
// order of first appearance).
#include "nuclear/setitb.hpp"

#include <string>

#include "nuclear/isotope_tabulation.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucgid.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/thrscm.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr int kNaturalLast = 304; // last index of the natural isotopes
constexpr int kMaxIndex = 2480;   // last isotope index
constexpr int kHandOverMaterial = 710;

[[noreturn]] void refuse(const char* what, int ia, int iz) {
  flabrt("SETITB", std::string("STOP:SETITB-") + what + " A=" + std::to_string(ia) +
                       " Z=" + std::to_string(iz));
}

void check_nucleus(int ia, int iz) {
  if (iz < 1 || iz > isotopdim::mxzisn) refuse("Z-OUT-OF-RANGE", ia, iz);
  if (ia > 260) refuse("A-ABOVE-260", ia, iz);
}

// Index of (A, Z) among the natural isotopes, or 0.
int natural_index(int ia, int iz) {
  for (int i = isotop.isondx(1, iz); i >= 1 && i <= isotop.isondx(2, iz); ++i) {
    if (isotop.isomnm(i) == ia) return i;
  }
  return 0;
}

// Index of (A, Z) among the quasi-stable isotopes (305..350), or 0.
int quasi_stable_index(int ia, int iz) {
  for (int i = isotop.isqndx(1, iz); i >= 1 && i <= isotop.isqndx(2, iz); ++i) {
    if (isotop.isqmnm(i) == ia) return kNaturalLast + i;
  }
  return 0;
}

// Position of (A, Z) in the list, or 0.
int listed(int ia, int iz) {
  const auto& st = setitb_state;
  for (int i = 1; i <= st.niso; ++i) {
    if (st.iaiso(i) == ia && st.iziso(i) == iz) return i;
  }
  return 0;
}

void append(int ia, int iz, int index) {
  auto& st = setitb_state;
  if (st.niso >= SetitbState::mxiso) refuse("MORE-THAN-500-NUCLEI", ia, iz);
  ++st.niso;
  st.iaiso(st.niso) = ia;
  st.iziso(st.niso) = iz;
  st.iiiso(st.niso) = index;
  nucgid.rhotab(ia) = 0.0;
  ++st.iwstop;
}

// A material is in use when a region is made of it, or of a compound that holds it.
bool material_in_use(int imat) {
  for (int ir = 1; ir <= qvzmat.nregs; ++ir) {
    const int jmat = qvzmat.medqvz(ir, 1);
    if (jmat == imat) return true;
    if (jmat >= 1 && qvzmat.icomp(jmat) > 0) {
      const int first = qvzmat.icomp(jmat);
      for (int ic = first; ic < first + qvzcmp.icompl(jmat); ++ic) {
        if (qvzcmp.matnum(ic) == imat) return true;
      }
    }
  }
  return false;
}

void collect_materials() {
  auto& st = setitb_state;
  for (int imat = 3; imat <= qvzmat.nmat; ++imat) {
    if (qvzmat.icomp(imat) > 0 || !material_in_use(imat)) continue;
    const int iz = rt::nint(qvzmat.ztar(imat));
    const int ia = qvzmat.mssnum(imat);
    if (ia == 1) {
      st.lpontr = true;
      if (iz == 1) qvzmat.msindx(imat) = natural_index(1, 1);
    } else if (ia > 1) {
      check_nucleus(ia, iz);
      if (const int i = listed(ia, iz); i > 0) {
        qvzmat.msindx(imat) = st.iiiso(i);
        continue;
      }
      int index = natural_index(ia, iz);
      if (index == 0) index = quasi_stable_index(ia, iz);
      if (index == 0) index = 350 + ++st.iisext;
      append(ia, iz, index);
      qvzmat.msindx(imat) = index;
    } else {
      qvzmat.msindx(imat) = 0;
      check_nucleus(1, iz);
      for (int i = isotop.isondx(1, iz); i >= 1 && i <= isotop.isondx(2, iz); ++i) {
        const int ja = isotop.isomnm(i);
        if (ja == 1) {
          st.lpontr = true;
          continue;
        }
        if (listed(ja, iz) > 0) continue;
        check_nucleus(ja, iz);
        append(ja, iz, i);
      }
    }
  }
}

// Light ions transported as such (codes -3 down to -khvtrn) that are natural isotopes.
void collect_light_ions() {
  if (!thrscm.lhvtrn) return;
  for (int code = -3; code >= -thrscm.khvtrn; --code) {
    const int ia = paprop.ibarch(code), iz = paprop.ichrge(code);
    if (listed(ia, iz) > 0) continue;
    if (const int i = natural_index(ia, iz); i > 0) append(ia, iz, i);
  }
}

void print_not_required() {
  using iounit::lunout;
  rt::write(lunout, "(A)", "");
  rt::write(lunout, "(A)", "");
  rt::write(lunout, "(A)", " !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
  rt::write(lunout, "(A)", " !!!! TESMUR INITIALIZATION NOT REQUIRED !!!!");
  rt::write(lunout, "(A)", " !!!! FOR THIS RUN: NUCLEAR INTERACTIONS !!!!");
  rt::write(lunout, "(A)", " !!!!       CANNOT BE PERFORMED          !!!!");
  rt::write(lunout, "(A)", " !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
  rt::write(lunout, "(A)", "");
  rt::write(lunout, "(A)", "");
}

} // namespace

void setitb() {
  auto& st = setitb_state;
  auto& a = addrcm;
  const bool start = st.lfirst && a.kislst <= 0;
  if (start) {
    if (!nucflg.lpreeq) {
      print_not_required();
      // A later call is a run-time call for one nucleus, not a second START collection.
      st.lfirst = false;
      return;
    }
    st.lpontr = false;
    st.niso = 0;
    st.iisext = 0;
    st.iwstop = 0;
    collect_materials();
    collect_light_ions();
    ncsfta.nextis = st.iisext;
  } else {
    st.lfirst = false;
    st.lpontr = false;
    const int iz = rt::nint(qvzmat.ztar(kHandOverMaterial));
    const int ia = qvzmat.mssnum(kHandOverMaterial);
    check_nucleus(ia, iz);
    int index = natural_index(ia, iz);
    if (index == 0) index = quasi_stable_index(ia, iz);
    if (index == 0) {
      ++ncsfta.nextis;
      index = ncsfta.nextis + 350;
      if (index > kMaxIndex) {
        rt::write(iounit::lunout, "( /,' **** Isotope pointers for Tesmur exhausted ***' )");
        rt::stop({}, rt::kExitError);
      }
    }
    st.niso = 1;
    st.iaiso(1) = ia;
    st.iziso(1) = iz;
    st.iiiso(1) = index;
    nucgid.rhotab(ia) = 0.0;
    st.iwstop = 1;
    st.kjsbgn = a.kblnkl + 1;
  }

  if (st.iwstop > 0 || st.lpontr) {
    bool lrdhlp = true;
    wstoap(st.niso, &st.iaiso(1), &st.iziso(1), &st.iiiso(1), false, lrdhlp, true, -15);
  }
  if (start) {
    rt::write(iounit::lunout,
              "( /,' **** Isotope tabulation data start     at',' location ',I8,' and end at ',"
              "I8,' (I*4 addr.)',' ****' )",
              a.kisbgn, a.kislst);
  } else {
    st.kjslst = a.kblnkl;
    rt::write(iounit::lunout,
              "( /,' **** Extra isotope tabulation data start at',' location ',I8,' and end at ',"
              "I8,' (I*4 addr.)',' ****' )",
              st.kjsbgn, st.kjslst);
  }
  st.lfirst = false;
}

} // namespace voran
