// Particle identities of the QMD generator: its types and sub-codes against the codes of the
// older string package, multiplet classes, charge conjugation, the two forms of excited
// baryons, flavour splits and contents of hadrons, pair classes and two-body momenta.
#pragma once

namespace voran {

// iref = -1: string-package code kl2 of (itp, npid); iref = 1: (itp, npid) of code kl2 (a code
// with a hundreds part names an excited multiplet and kl2 is reduced to its last two digits).
void transl(int iref, int& itp, int& npid, int& kl2);

// jwhat != 0: multiplet class kmult and code ltype of (ityp, npidec) with mass emin;
// jwhat = 0: (ityp, npidec) from kmult and the code ltype.
void oldnew(int jwhat, int& ityp, int& npidec, float emin, int& kmult, int& ltype);

// Excited form (types 85..97) to the ground-state type of the same flavour.
void substi(int& ityp, int& npid);

// The two forms of an excited nucleon or Delta: idir = 1 to the multiplet type, else back.
void subst2(int idir, int& ityp, int& npid);

// The identity of the antiparticle of (itp1, npd1) with mass em1.
void qinvrt(int& itp1, int& npd1, float em1);

// Strange quarks, meson flags, baryon classes and annihilation class of a pair of codes.
void contnt(int kl1, int kl2, int& istra1, int& istra2, int& imeso1, int& imeso2, int& ibry1,
            int& ibry2, int& iann);

// Annihilation class of a baryon (first) with a meson (second); 0 when none.
int ianout(int kl1, int istra1, int ifla1, int iflb1, int iflc1, int kl2, int istra2, int ifla2,
           int iflb2);

// Random split of the hadron of code j into a quark and an antiquark, or a quark and a diquark.
void bele(int& ifla, int& iflb, int j);

// Baryon family (0..8) and meson family (1..8) of a code.
int idnbar(int kf);
int idnmes(int kf);

// 1 when the particle belongs to the tracked class ida38 (jeng != 0 admits excited states).
int issers(int jeng, int ida38, int itp, int npid, float emin);

// Collision class of an unordered pair of types.
inline int ictype(int ityp1, int ityp2) {
  const int i = ityp1 > ityp2 ? ityp1 : ityp2;
  const int k = ityp1 > ityp2 ? ityp2 : ityp1;
  return k + i * (i - 1) / 2;
}

// Share of a hadron's valence quarks that already interact, from its interacted-quark code.
float redcqi(int imeso, int iexpon);

// Momentum of either body of a two-body system of mass a with masses b and c; pcmsr stops the
// run below threshold beyond a relative 1e-6, prcms reports through the failure exit.
float pcmsr(float a, float b, float c);
float prcms(float a, float b, float c);

void iswap(int& ix1, int& ix2);
void swap(float& x1, float& x2);

} // namespace voran
