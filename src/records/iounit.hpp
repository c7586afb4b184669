// Fixed unit numbers of the run.
#pragma once

namespace voran::iounit {

inline constexpr int lunin = 5;   // input deck
inline constexpr int lunout = 11; // listing
inline constexpr int lunerr = 15; // error messages
inline constexpr int lunran = 2;  // seeds written during the run
inline constexpr int lunrdb = 1;  // initial seeds
inline constexpr int lunscr = 3;
inline constexpr int lunpgs = 4;
inline constexpr int lunpgo = 7;
inline constexpr int lunech = 8;
inline constexpr int lunxsc = 9;
inline constexpr int lunray = 10;
inline constexpr int lunpmf = 12;
inline constexpr int lunflu = 13;
inline constexpr int lunber = 14;
inline constexpr int lungeo = 16;
inline constexpr int lundet = 17;
inline constexpr int lunrd2 = 18;
inline constexpr int lundpm = 19;
inline constexpr int lunstd = 6;  // standard output
inline constexpr int lunstde = 0; // standard error

} // namespace voran::iounit
