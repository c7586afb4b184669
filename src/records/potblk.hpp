// The QMD generator's potential parameters and the work records of its dynamics: equation of
// state and frame constants, the collision list with the collision-search cut-offs, the per-row
// work space of the constraint dynamics, density diagnostics, neighbour tables and the current
// collision.
#pragma once
#include "records/qmdtab.hpp"
#include "records/qmdxs_data.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Potblk {
  float al = 0, sal = 0, alpha = 0, beta = 0, gamma = 0, dstint = 0, glk = 0, coef1 = 0, coef2 = 0,
        alpot = 0, salpot = 0, eosc3 = 0, coef3 = 0, eosc1 = 0, eosc2 = 0, gm1 = 0, pr2max = 0;
  rt::FArray<float, rt::Dim{0, 3}> pnorm{}; // four-velocity of the observer frame
  float elab = 0;                           // laboratory kinetic energy per nucleon (GeV)
};
inline Potblk potblk;

inline constexpr int ncolmx = 400000; // entries of the collision list

struct Cbk {
  int nument = 0;
  rt::Vec<int, ncolmx> i1c{}, i2c{};
  rt::Vec<float, ncolmx> ctime{}, csig{};
  rt::Vec<float, 121> seacut{}; // collision-search cut-off per collision class (fm)
};
inline Cbk cbk;

struct Blocal {
  rt::FArray<float, rt::Dim{0, 3}, rt::Dim{1, ntotma}> force{};
  rt::Vec<float, ntotma> dcoef{};
  rt::Vec<int, ntotma> ngbor{};
};
inline Blocal blocal;

struct Dnsblk {
  int jokall = 0;
  float timpri = 0;
  float bdens = 0, hdens = 0, edens = 0, t11 = 0, t22 = 0, t33 = 0, tb11 = 0, tb22 = 0, tb33 = 0,
        tp11 = 0, tp22 = 0, tp33 = 0, hdcent = 0;
  rt::FArray<float, rt::Dim{1, 2}, rt::Dim{-5, 5}> rtsq{}, drzsq{}, rvel{}, yldet{};
};
inline Dnsblk dnsblk;

struct Maxvbk {
  int nghbmx = 0, nttomx = 0;
};
inline Maxvbk maxvbk;

inline constexpr int nclmx = 1300;     // clusters of the neighbour tables
inline constexpr int nghbmax = 364000; // neighbour indices

struct A1 {
  rt::Vec<int, nclmx> ngbsum{};
  rt::Vec<int, ntotma> ngbrnr{};
  rt::Vec<float, 2 * ntotma> bcoef{};
  rt::Vec<int, nghbmax> nghbor{};
};
inline A1 a1;

inline constexpr int nto2d2 = nclmx * (nclmx - 1) / 2; // stored member pairs
inline constexpr int nbarcl = 480;                     // baryons of one constrained cluster

// Work storage of one constrained step: the constraint matrix, the packed pair invariants of
// members k < l at (l-1)(l-2)/2 + k, the pair coefficients and per-member derivatives of the
// time fixations, the quasi-potential pair factors and the mass-shell derivatives. The
// mass-shell derivatives hold one column per table row, since the independent-particle mode
// admits clusters of the whole table; the cluster finder uses at as scratch.
struct A2 {
  static constexpr rt::Dim cl{1, nclmx};
  static constexpr rt::Dim mu{0, 3};
  rt::FArray<float, cl, cl> at{};
  rt::Vec<float, nto2d2> dqsq{}, spsq{}, dqsp{};
  rt::FArray<float, cl, cl> dldqsm{}, dldqpm{}, dldpsm{};
  rt::FArray<float, mu, cl> dchidq{}, dchidp{};
  rt::FArray<float, rt::Dim{1, nbarcl}, rt::Dim{1, nbarcl}> dhldzm{};
  rt::FArray<float, mu, rt::Dim{1, ntotma}> dhdq{}, dhdp{};
};
inline A2 a2;

struct Ioutbk {
  int i1 = 0, i2 = 0, i3 = 0, i4 = 0, nop = 0, ichanl = 0, iexpn1 = 0, iexpn2 = 0, idcid1 = 0,
      idcid2 = 0, iqsq = 0;
};
inline Ioutbk ioutbk;

struct Routbk {
  rt::FArray<float, rt::Dim{0, 3}> xold1{}, xold2{};
  float srt = 0, bxtot = 0, bytot = 0, bztot = 0;
};
inline Routbk routbk;

// Tabulated two-body cross sections (mb): 48 tables of 100 points on one energy grid, table t
// at offset 100(t-1) of sigcom, as the table generator wrote them.
struct Sigmsx {
  rt::Vec<float, 4800> sigcom = [] {
    rt::Vec<float, 4800> v{};
    for (int i = 0; i < 4800; ++i) v.data()[i] = qmdxs_data::sigcom[i];
    return v;
  }();
  float& snntot(int i) { return sigcom(i); }
  float& snnel(int i) { return sigcom(100 + i); }
  float& spptot(int i) { return sigcom(400 + i); }
  float& sppel(int i) { return sigcom(500 + i); }
};
inline Sigmsx sigmsx;

// Formation-time accumulators of the string module.
struct Tprdbl {
  float tfrmcq = 0, tfrmhd = 0;
  int nfrmcq = 0, nfrmhd = 0;
};
inline Tprdbl tprdbl;

} // namespace voran
