// Index of the point-wise data sets of low-energy neutrons: per data set k (1..nmpwxs) the
// nuclide, temperature, energy range, its area of the storage pool with the pointers to its
// blocks, and the thermal tables of a built-in hydrogen-1 set; the particles leaving each
// reaction channel; the lower energy limits of the bound and free hydrogen treatments.
#pragma once
#include "records/dimpar.hpp"
#include "records/lchpwx.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Lwnpwx {
  static constexpr rt::Dim set{1, dimpar::mxxmdf};
  static constexpr rt::Dim thm{1, 6};

  rt::FArray<double, set> emnpwx{};      // lowest energy of the set's data, GeV
  rt::FArray<double, set> emxpwx{};      // highest energy of the set's data, GeV
  rt::FArray<double, set> tmppwx{};      // temperature of the set (the requested one), K
  rt::FArray<double, thm, set> thmnpw{}; // thermal table j: lowest energy, GeV
  rt::FArray<double, thm, set> dlthpw{}; // thermal table j: step in ln E
  rt::FArray<double, thm, set> thmxpw{}; // thermal table j: highest energy, GeV
  double emnsab = 3.059023e-09;          // lowest point-wise energy of bound hydrogen, GeV
  double emnfrg = 1e-14;                 // lowest point-wise energy of free hydrogen, GeV
  rt::FArray<int, thm, set> ithpwx{};    // thermal table j: its channel
  rt::FArray<int, thm, set> kthpwx{};    // thermal table j: double word before its values
  rt::FArray<int, thm, set> mthpwx{};    // thermal table j: number of points
  // Light particles leaving channel k (0 none; 8 neutron, 1 proton, -3 d, -4 t, -5 3He, -6 alpha)
  rt::FArray<int, rt::Dim{1, 4}, rt::Dim{1, mxrpwx}> kscpwx{};
  rt::FArray<int, set> kbgpwx{}; // 4-byte pool word before the set's area
  rt::FArray<int, set> kelpwx{}; // pool word of the elastic angular block
  rt::FArray<int, set> iazpwx{}; // ZA code
  rt::FArray<int, set> kmdpwx{}; // low-energy material given when the set was loaded
  rt::FArray<int, set> nrcpwx{}; // channel entries of the directory
  rt::FArray<int, set> nellcf{}; // elastic angular block: Legendre coefficients per energy
  rt::FArray<int, set> nelsen{}; // elastic angular block: energies
  rt::FArray<int, set> nnglev{}; // capture-gamma block: levels (0 none)
  rt::FArray<int, set> kngpwx{}; // capture-gamma block: pool word of its count (-1 none)
  rt::FArray<int, set> ninlev{}; // discrete-inelastic block: levels (0 none)
  rt::FArray<int, set> kinpwx{}; // discrete-inelastic block: pool word of its count (-1 none)
  // Continuum and secondary-emission blocks: energies, words per energy, layout descriptor,
  // pool word of the count (-1 none).
  rt::FArray<int, set> nincen{}, ninden{}, knincd{}, kicpwx{}; // inelastic continuum
  rt::FArray<int, set> nnpenr{}, nnpden{}, knnpdt{}, knppwx{}; // (n,np)
  rt::FArray<int, set> nnaenr{}, nnaden{}, knnadt{}, knapwx{}; // (n,n alpha)
  rt::FArray<int, set> nndenr{}, nndden{}, knnddt{}, kndpwx{}; // (n,nd)
  rt::FArray<int, set> nntenr{}, nntden{}, knntdt{}, kntpwx{}; // (n,nt)
  rt::FArray<int, set> nn3enr{}, nn3den{}, knn3dt{}, kn3pwx{}; // (n,n 3He)
  rt::FArray<int, set> n2nenr{}, n2nden{}, kn2ndt{}, k2npwx{}; // (n,2n)
  rt::FArray<int, set> n3nenr{}, n3nden{}, kn3ndt{}, k3npwx{}; // (n,3n)
  rt::FArray<int, set> nthpwx{};                               // thermal tables of the set
  rt::FArray<int, set> kbnpwx{};                               // bound flag of a built-in set
  rt::FArray<int, set> ibipwx{};                               // 1 for a built-in set
  rt::FArray<int, set> kfspwx{}; // built-in set: the file set of its other reactions (0 none)
  int nmpwxs = 0;                // sets loaded
  bool lpwxsp = false;           // print each set read from a file

  Lwnpwx() { set_initial(); }
  // The built-in particle table of the channels (also used by tests to reset the record).
  void set_initial() {
    constexpr int n = 8, p = 1, d = -3, t = -4, h = -5, a = -6;
    struct Row {
      int k;
      int c[4];
    };
    constexpr Row rows[] = {
        {kpwxel, {n}},          {kpwxin, {n}},          {kpwx2n, {n, n}},
        {kpwx3n, {n, n, n}},    {kpwxna, {n, a}},       {kpwn3a, {n, a, a, a}},
        {kpw2na, {n, n, a}},    {kpw3na, {n, n, n, a}}, {kpwxnp, {n, p}},
        {kpwn2a, {n, n, a, a}}, {kp2n2a, {n, n, a, a}}, {kpwxnd, {n, d}},
        {kpwxnt, {n, t}},       {kpwxn3, {n, h}},       {kpnd2a, {n, d, a, a}},
        {kpnt2a, {n, t, a, a}}, {kpwx4n, {n, n, n, n}}, {kpw2np, {n, n, p}},
        {kpw3np, {n, n, n, p}}, {kpwxpr, {p}},          {kpwxde, {d}},
        {kpwxtr, {t}},          {kpw3he, {h}},          {kpwxal, {a}},
        {kpwx2a, {a, a}},       {kpwx3a, {a, a, a}},    {kpwx2p, {p, p}},
        {kpwxpa, {p, a}},       {kpwt2a, {t, a, a}},    {kpwd2a, {d, a, a}},
        {kpwxpd, {p, d}},       {kpwxpt, {p, t}},
    };
    kscpwx.fill(0);
    for (const auto& r : rows)
      for (int j = 1; j <= 4; ++j) kscpwx(j, r.k) = r.c[j - 1];
    for (int k = kpwx1s; k <= kpwxco; ++k) kscpwx(1, k) = n; // discrete levels and continuum
  }
};
inline Lwnpwx lwnpwx;

} // namespace voran
