#include "nuclear/heavy_ions.hpp"

#include <cmath>
#include <cstdlib>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "records/beamcm.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/isotop.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/thrscm.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double kAmu = 0.93149432; // atomic mass unit, GeV
constexpr int kSlotAuto = 29;       // slot of an ion whose code names none
constexpr int kSlotGeneric = 30;    // slot written back from the generic entry

// Fields of a full ion code.
struct IonCode {
  int slot, a, z, m, h;
};

// Splits |code| into its fields; a charge of 100..149 is carried by isomer digit 1 with A > 200.
IonCode decode(int code) {
  const int a = std::abs(code);
  IonCode c{a % 100, (a % 100000) / 100, (a % 10000000) / 100000, (a % 1000000000) / 10000000,
            a / 1000000000};
  if (c.a > 200 && c.z <= 49 && c.m == 1) {
    c.z += 100;
    c.m = 0;
  }
  return c;
}

// The fields of the last full ion code that dcdion split.  An ion that sends out a delta ray is
// put back on the stack under the code sthvio gives it and split again when it comes off, so the
// same code comes back after every delta ray.  Splitting depends on the code alone.
struct KeptCode {
  int code = 0; // 0 is never split (dcdion takes codes of magnitude 100000 and more)
  IonCode c{};
};
KeptCode kept_code;

IonCode decode_kept(int code) {
  KeptCode& k = kept_code;
  if (code != k.code) {
    k.c = decode(code);
    k.code = code;
  }
  return k.c;
}

// Stops the run when a slot lies outside the heavy-fragment type table.
void check_slot(int k, const char* routine) {
  if (k < 1 || k > dimpar::kxheav) flabrt(routine, "SLOT OUTSIDE THE FHEAVY TYPE TABLE");
}

// The place in the nuclide tables of the ground state last loaded by setion.  An ion comes back
// to setion after every delta ray it sends out, and the search of the mass tables for its place
// (which also works out the mass excess, not needed there) gives the same place each time.  Kept
// with the nuclide and whether the tables are read; the spin and parity at the place are read
// from the tables at every call.  Forgotten whenever dcdion sets up a slot anew.
struct KeptPlace {
  int ia = 0, iz = 0, kisomr = 0;
  bool listrd = false, valid = false;
};
KeptPlace kept_place;

// Place of the ground state (A, Z) on the nuclide grid when the tables give it a half-life
// (a stable one included), 0 otherwise or before the tables are read.
int timed_ground_state_slot(int ia, int iz) {
  const Isotop& t = isotop;
  if (!t.listrd || ia < 1 || ia > isotopdim::namsmx) return 0;
  const int s = iz - t.inwaps(ia) + 1;
  if (s < 1 || s > isotopdim::nzgvax) return 0;
  return t.t12nuc(ia, s) > 0.0 ? s : 0;
}

} // namespace

void ismrch(int& ia, int& iz, int& is, int& kisomr, double& t12iso, double& exmiso, int& jspnis,
            int& jprtis) {
  const Isotop& t = isotop;
  if (kisomr > 0) {
    // Place to nuclide: the mass number is the first whose cumulative isomer count reaches the
    // place; the isomer number counts the earlier isomers of the same charge and mass number.
    const int k = kisomr;
    int a = 0;
    if (k <= isotopdim::nismmx) {
      for (int aa = 1; aa <= isotopdim::namsmx; ++aa) {
        if (t.inwism(aa) >= k) {
          a = aa;
          break;
        }
      }
    }
    if (a == 0) rt::stop(" STOP:ISMRCH-IA-NOT-FOUND", rt::kExitError);
    ia = a;
    iz = t.izwism(k);
    is = 1;
    for (int j = t.inwism(a - 1) + 1; j < k; ++j)
      if (t.izwism(j) == iz) ++is;
    t12iso = t.t12ism(k);
    exmiso = t.wapism(k);
    jspnis = t.jspism(k);
    jprtis = t.jptism(k);
    return;
  }
  kisomr = 0;
  if (is >= 1) {
    int count = 0;
    if (ia >= 1 && ia <= isotopdim::namsmx) {
      for (int j = t.inwism(ia - 1) + 1; j <= t.inwism(ia); ++j) {
        if (t.izwism(j) != iz || ++count != is) continue;
        kisomr = j;
        t12iso = t.t12ism(j);
        exmiso = t.wapism(j);
        jspnis = t.jspism(j);
        jprtis = t.jptism(j);
        return;
      }
    }
    t12iso = -1e30;
    exmiso = 1e30;
    jspnis = -100000;
    jprtis = 0;
    return;
  }
  exmiso = exmsaz(ia, iz, false, kisomr);
  // The mass look-up gives a place only to nuclides with a measured mass; a ground state whose
  // mass is an estimate has its half-life, spin and parity in the nuclide tables all the same,
  // and its place there is found from the grid.  Its mass stays the look-up's.
  if (kisomr < 1) kisomr = timed_ground_state_slot(ia, iz);
  if (kisomr >= 1) {
    t12iso = t.t12nuc(ia, kisomr);
    jspnis = t.jspnuc(ia, kisomr);
    jprtis = t.jptnuc(ia, kisomr);
  } else {
    t12iso = 0;
    jspnis = -1;
    jprtis = 0;
  }
}

void dcdion(int& ionid) {
  if (std::abs(ionid) < 100000) return;
  const IonCode c = decode_kept(ionid);
  ionid = -c.slot;

  // Light ions have fixed particle codes whatever slot digits the code carries.
  if (c.a <= 4 && c.z <= 2 && c.m == 0 && c.h == 0) {
    int light = 0;
    if (c.z == 1 && c.a == 2) light = 3;
    if (c.z == 1 && c.a == 3) light = 4;
    if (c.z == 2 && c.a == 3) light = 5;
    if (c.z == 2 && c.a == 4) light = 6;
    if (light != 0) {
      ionid = -light;
      return;
    }
  }

  int k;
  if (c.slot == 0) {
    // No slot named: the ion goes to the spare slot, overwriting whatever was there.
    k = kSlotAuto;
    ionid = -k;
  } else {
    k = c.slot;
    check_slot(k, "DCDION");
    if (fheavy.icheav(k) == c.z && fheavy.ibheav(k) == c.a && fheavy.imheav(k) == c.m &&
        fheavy.ihheav(k) == c.h)
      return;
    if ((c.m != 0 || c.h != 0) && !beamcm.lrdbea) flabrt("DCDION", "STOP:IMHELP><0.OR.IHHELP><0");
  }
  kept_place.valid = false;
  fheavy.icheav(k) = c.z;
  fheavy.ibheav(k) = c.a;
  fheavy.imheav(k) = c.m;
  fheavy.ihheav(k) = c.h;

  int kisomr = 0, jspin = 0, jpar = 0;
  double t12 = 0.0, excess = 0.0;
  int ca = c.a, cz = c.z, cm = c.m;
  ismrch(ca, cz, cm, kisomr, t12, excess, jspin, jpar);
  if (c.m > 0 && kisomr < 1) flabrt("DCDION", "ISOMER NOT IN THE TABLES");
  fheavy.amheav(k) = c.a * kAmu + 0.001 * excess;
  fheavy.amnhea(k) = amaamn(fheavy.amheav(k), c.a, c.z);
}

namespace {

// Spin and parity of the state (ia, iz, im) from the tables through ismrch; a ground state's
// place is kept for the next call.  Apart, so that the loading of an ion seen before keeps its
// values in registers.
[[gnu::noinline]] void looked_up_spin(int ia, int iz, int im, int& jspin, int& jpar) {
  int kisomr = 0;
  double t12 = 0.0, excess = 0.0;
  int ja = ia, jz = iz, jm = im;
  ismrch(ja, jz, jm, kisomr, t12, excess, jspin, jpar);
  if (im == 0) kept_place = {ia, iz, kisomr, isotop.listrd, true};
}

} // namespace

void setion(int& ionid) {
  if (ionid >= -6) return;
  const int k = -ionid;
  check_slot(k, "SETION");
  const int ia = fheavy.ibheav(k);
  const int iz = fheavy.icheav(k);

  paprop.ichrge(-2) = part.ich(-2) = iz;
  paprop.ibarch(-2) = part.ibar(-2) = ia;
  paprop.am(-2) = part.am(-2) = fheavy.amnhea(k);
  paprop.amdisc(-2) = part.amdisc(-2) = 0.0;

  const int im = fheavy.imheav(k);
  const KeptPlace& kp = kept_place;
  int jspin = -1, jpar = 0;
  if (im == 0 && kp.valid && kp.ia == ia && kp.iz == iz && kp.listrd == isotop.listrd) {
    // The same ground state as last time: what ismrch gives for the place found before.
    if (kp.kisomr >= 1) {
      jspin = isotop.jspnuc(ia, kp.kisomr);
      jpar = isotop.jptnuc(ia, kp.kisomr);
    }
  } else {
    looked_up_spin(ia, iz, im, jspin, jpar);
  }
  // Unknown spin: half-integer (2s = 1) for odd A, 0 for even A.  Unknown parity: positive for
  // even-even nuclei, none otherwise.
  if (jspin < 0) jspin = ia % 2 != 0 ? 1 : 0;
  if (jpar == 0) jpar = (ia % 2 == 0 && iz % 2 == 0) ? 1 : 0;
  paprop.jspinp(-2) = jspin;
  paprop.iparty(-2) = jpar;

  // The ion lives and is discarded as the proton is.
  paprop.tmnlf(-2) = paprop.tmnlf(1);
  part.tau(-2) = part.tau(1);
  paprop.lhadro(-2) = true;
  paprop.ijdisc(-2) = paprop.ijdisc(1);

  const int code =
      ia * 100 + k + iz * 100000 + fheavy.imheav(k) * 10000000 + fheavy.ihheav(k) * 1000000000;
  part.iptype(-2) = code;
  paprop.iparid(-2) = code;

  // The 4-He momentum threshold scaled by the mass ratio; unscaled while the 4-He mass is not
  // loaded yet.
  const double am = paprop.am(-2);
  thrscm.pthrij(-2) =
      paprop.am(-6) > 0.0 ? thrscm.pthrij(-6) * am / paprop.am(-6) : thrscm.pthrij(-6);
  const double p = thrscm.pthrij(-2);
  thrscm.ethrij(-2) = std::sqrt(p * p + am * am) - am;

  ionid = -2;
}

void usrdci(int ionid, int& iona, int& ionz, int& ionm) {
  if (std::abs(ionid) >= 100000) {
    const IonCode c = decode(ionid);
    iona = c.a;
    ionz = c.z;
    ionm = c.m;
  } else if (ionid >= -dimpar::kxheav && ionid < -6) {
    iona = fheavy.ibheav(-ionid);
    ionz = fheavy.icheav(-ionid);
    ionm = fheavy.imheav(-ionid);
  } else if (ionid >= -6 && ionid <= 64) {
    iona = paprop.ibarch(ionid);
    ionz = paprop.ichrge(ionid);
    ionm = 0;
  } else {
    // Not an ion or particle code of the tables.
    iona = ionz = ionm = 0;
  }
}

void sthvio(int& ionid) {
  const int ia = paprop.ibarch(-2);
  const int iz = paprop.ichrge(-2);
  const double amn = paprop.am(-2);
  ionid = -(100 * ia + 100000 * iz + kSlotGeneric);
  fheavy.ibheav(kSlotGeneric) = ia;
  fheavy.icheav(kSlotGeneric) = iz;
  fheavy.imheav(kSlotGeneric) = 0;
  fheavy.ihheav(kSlotGeneric) = 0;
  fheavy.amnhea(kSlotGeneric) = amn;
  fheavy.amheav(kSlotGeneric) = amnama(amn, ia, iz);
}

void rstppr(int idpart) {
  if (idpart != 0) flabrt("RSTPPR", " UNEXPECTED IDPART");
  paprop.tmnlf(0) = 1e30;
  part.ich(0) = 0;
  part.ibar(0) = 0;
  part.iptype(0) = 0;
  part.am(0) = 0.0;
  part.amdisc(0) = 0.0;
  const int k = part.kptoip(0);
  paprop.ichrge(k) = 0;
  paprop.ibarch(k) = 0;
  paprop.am(k) = 0.0;
  paprop.amdisc(k) = 0.0;
  paprop.tmnlf(k) = part.tau(0);
  paprop.iparid(k) = part.iptype(k);
}

} // namespace voran
