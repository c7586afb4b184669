// Selector tables of the particle and decay-channel accessors.  Each get/set pair resolves the
// selector and the index to a reference to the member once, so both entries see the same
// table.  Indices are not checked beyond the arrays' own bounds: a particle code without a
// hadron-table entry converts to index 0, the blank entry.
#include "particles/particle_access.hpp"

#include "numerics/flabrt.hpp"
#include "records/decayc.hpp"
#include "records/part.hpp"

namespace voran {
namespace {

constexpr const char* kInvalid = "INVALID USE";

// Members indexed by hadron-table index take a particle code when lextid is true.
int hadron_index(int ip, bool lextid) { return lextid ? part.iptokp(ip) : ip; }

int& part_int(int ip, int n, bool lextid) {
  switch (n) {
  case 1: return part.ich(hadron_index(ip, lextid));
  case 2: return part.ibar(hadron_index(ip, lextid));
  case 3: return part.isosym(hadron_index(ip, lextid));
  case 4: return part.ichcon(hadron_index(ip, lextid));
  case 5: return part.k1(hadron_index(ip, lextid));
  case 6: return part.k2(hadron_index(ip, lextid));
  // The code maps are addressed in their own index space.
  case 7: return part.kptoip(ip);
  case 8: return part.iptokp(ip);
  case 9: return part.kptoia(ip);
  case 10: return part.iatokp(ip);
  // Members per particle code take a hadron-table index when lextid is false.
  case 11: return part.idcflg(lextid ? ip : part.kptoip(ip));
  case 12: return part.iptype(lextid ? ip : part.kptoip(ip));
  default: flabrt("IGPART", kInvalid);
  }
}

double& part_real(int ip, int n, bool lextid) {
  const int kp = (n >= 1 && n <= 6) ? hadron_index(ip, lextid) : 0;
  switch (n) {
  case 1: return part.am(kp);
  case 2: return part.ga(kp);
  case 3: return part.tau(kp);
  case 4: return part.amdisc(kp);
  case 5: return part.zmnabs(kp);
  case 6: return part.atnmna(kp);
  default: flabrt("RGPART", kInvalid);
  }
}

rt::FixedString<8>& part_name(int ip, int n, bool lextid) {
  if (n != 1) flabrt("CGPART", kInvalid);
  return chpart.aname(hadron_index(ip, lextid));
}

int& channel_int(int ip, int n) {
  if (n < 1 || n > 3) flabrt("IGDCYC", kInvalid);
  return decayc.nzk(ip, n);
}

double& channel_real(int ip, int n) {
  if (n != 1) flabrt("RGDCYC", kInvalid);
  return decayc.wt(ip);
}

rt::FixedString<8>& channel_name(int ip, int n) {
  if (n != 1) flabrt("CGDCYC", kInvalid);
  return dcycch.zkname(ip);
}

} // namespace

int igpart(int ip, int n, bool lextid) { return part_int(ip, n, lextid); }

int ispart(int ip, int n, bool lextid, int inval) {
  part_int(ip, n, lextid) = inval;
  return 1;
}

double rgpart(int ip, int n, bool lextid) { return part_real(ip, n, lextid); }

double rspart(int ip, int n, bool lextid, double rinval) {
  part_real(ip, n, lextid) = rinval;
  return 1.0;
}

rt::FixedString<8> cgpart(int ip, int n, bool lextid) { return part_name(ip, n, lextid); }

rt::FixedString<8> cspart(int ip, int n, bool lextid, const rt::FixedString<8>& cinval) {
  part_name(ip, n, lextid) = cinval;
  return rt::FixedString<8>("OK");
}

int igdcyc(int ip, int n) { return channel_int(ip, n); }

int isdcyc(int ip, int n, int inval) {
  channel_int(ip, n) = inval;
  return 1;
}

double rgdcyc(int ip, int n) { return channel_real(ip, n); }

double rsdcyc(int ip, int n, double rinval) {
  channel_real(ip, n) = rinval;
  return 1.0;
}

rt::FixedString<8> cgdcyc(int ip, int n) { return channel_name(ip, n); }

rt::FixedString<8> csdcyc(int ip, int n, const rt::FixedString<8>& cinval) {
  channel_name(ip, n) = cinval;
  return rt::FixedString<8>("OK");
}

} // namespace voran
