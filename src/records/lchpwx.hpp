// Reaction channels of the point-wise neutron data: their number, names and named numbers.
// Every array of channel cross sections is indexed by these numbers.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

inline constexpr int mxrpwx = 76; // channels of a point-wise set

inline constexpr int kpwxtt = 1;  // total
inline constexpr int kpwxel = 2;  // elastic
inline constexpr int kpwxin = 3;  // inelastic, all levels
inline constexpr int kpwx2n = 4;  // (n,2n)
inline constexpr int kpwxfs = 5;  // fission
inline constexpr int kpwxcp = 6;  // capture
inline constexpr int kpwx1s = 7;  // inelastic to level 1 (7..46: levels 1..40)
inline constexpr int kpwxco = 47; // inelastic continuum
inline constexpr int kpwx3n = 48;
inline constexpr int kpwxna = 49;
inline constexpr int kpwn3a = 50;
inline constexpr int kpw2na = 51;
inline constexpr int kpw3na = 52;
inline constexpr int kpwxnp = 53;
inline constexpr int kpwn2a = 54;
inline constexpr int kp2n2a = 55;
inline constexpr int kpwxnd = 56;
inline constexpr int kpwxnt = 57;
inline constexpr int kpwxn3 = 58;
inline constexpr int kpnd2a = 59;
inline constexpr int kpnt2a = 60;
inline constexpr int kpwx4n = 61;
inline constexpr int kpw2np = 62;
inline constexpr int kpw3np = 63;
inline constexpr int kpwxpr = 64;
inline constexpr int kpwxde = 65;
inline constexpr int kpwxtr = 66;
inline constexpr int kpw3he = 67;
inline constexpr int kpwxal = 68;
inline constexpr int kpwx2a = 69;
inline constexpr int kpwx3a = 70;
inline constexpr int kpwx2p = 71;
inline constexpr int kpwxpa = 72;
inline constexpr int kpwt2a = 73;
inline constexpr int kpwd2a = 74;
inline constexpr int kpwxpd = 75;
inline constexpr int kpwxpt = 76;
// The channels of two charged particles and no neutron: (n,2alpha), (n,2p), (n,p alpha), (n,pd),
// (n,pt).
constexpr bool charged_pair_channel(int ch) {
  return ch == kpwx2a || ch == kpwx2p || ch == kpwxpa || ch == kpwxpd || ch == kpwxpt;
}

// Cross sections of all channels of a set, indexed by channel number.
using PwxSigma = rt::FArray<double, rt::Dim{1, mxrpwx}>;

struct Lchpwx {
  rt::FArray<rt::FixedString<8>, rt::Dim{1, mxrpwx}> chrpwx{};

  Lchpwx() {
    constexpr const char* head[] = {"TOTA", "N,NE", "N,NI", "N,2N", "FISS", "CAPT"};
    for (int k = 1; k <= 6; ++k) chrpwx(k) = head[k - 1];
    for (int l = 1; l <= 40; ++l) {
      char s[5] = {'N', 'I', static_cast<char>('0' + l / 10), static_cast<char>('0' + l % 10), 0};
      chrpwx(kpwx1s + l - 1) = s;
    }
    chrpwx(kpwxco) = "NICO";
    constexpr const char* tail[] = {
        "N,3N",   "N,NA",   "N,N3A",  "N,2NA", "N,3NA", "N,NP",  "N,N2A", "N,2N2A", "N,ND", "N,NT",
        "N,N3HE", "N,ND2A", "N,NT2A", "N,4N",  "N,2NP", "N,3NP", "N,P",   "N,D",    "N,T",  "N,3HE",
        "N,A",    "N,2A",   "N,3A",   "N,2P",  "N,PA",  "N,T2A", "N,D2A", "N,PD",   "N,PT"};
    for (int k = kpwx3n; k <= kpwxpt; ++k) chrpwx(k) = tail[k - kpwx3n];
  }
};
inline const Lchpwx lchpwx;

} // namespace voran
