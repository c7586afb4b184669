// Scratch record of the diquark breaking (hkktmp): the partons and chains one breaking prepares,
// with the fields of the event record, before they are copied into it. Inside the scratch
// record the mothers of chain entries and the first daughters of partons are scratch indices,
// every other link an event-record index. With it, the sea-pair parameters (xseadi; only cvq,
// the scale of the smallest valence-quark fraction, is used) and the print switches (dprin;
// only ipco is used) of the breaking routines.
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int mxhkkt = 300; // entries of the scratch record

struct Hkktmp {
  static constexpr rt::Dim ent{1, mxhkkt};
  int nhkkt = 0, nevhkt = 0;
  rt::FArray<int, ent> isthkt{}, idhkt{};
  rt::FArray<int, rt::Dim{1, 2}, ent> jmohkt{}, jdahkt{};
  rt::FArray<double, rt::Dim{1, 5}, ent> phkt{};
  rt::FArray<double, rt::Dim{1, 4}, ent> vhkt{}, whkt{};
};
inline Hkktmp hkktmp;

struct Xseadi {
  double xseacu = 0, unon = 0, unom = 0, unosea = 0, cvq = 0, cdq = 0, csea = 0, ssmima = 0,
         ssmimq = 0, vvmthr = 0;
};
inline Xseadi xseadi;

struct Dprin {
  int ipri = 0, ipev = 0, ippa = 0, ipco = 0, init = 0, iphkk = 0, itopd = 0, ipaupr = 0;
};
inline Dprin dprin;

} // namespace voran
