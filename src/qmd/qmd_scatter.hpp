// Two-body collisions of the QMD generator: the inelastic channel list of a pair and its
// associated-strangeness channels, the elastic scattering angle, the final-state driver with its
// masses, strings, annihilation and phase space, the formation-time and Pauli tests of the
// products, the state update and the string-record purge; with the meson-resonance table and the
// services of the channel routines that the driver calls. Energies GeV, cross sections mb,
// isospins doubled.
#pragma once
#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_relham.hpp" // delten, mscstr, dupdat of the time step
#include "runtime/array.hpp"

namespace voran {

// ---- channel cross sections -------------------------------------------------------------------

// Baryon + hyperon + kaon channels of a baryon pair appended to sigma after ktot (iflag 1:
// retrieval of channel ikinp into the strangeness record).
void getbb(float srt, rt::Vec<float, 99>& sigma, int& ktot, int ityp1, int ityp2, int npid1,
           int npid2, float em1, float em2, int& itp1, int& itp2, int& itp3, int& npd1, int& npd2,
           int& npd3, float& emb, float& emy, float& emk, int iflag, int ikinp, float& vkkb,
           float& arat);

// Inelastic channel list sigin(1..icnum-1) of a pair with total sig and elastic sigel.
void cross2(float srt, float pr, float em1, float em2, int npid1, int npid2, int icltyp, int istra1,
            int istra2, int imeso1, int imeso2, int ibry1, int ibry2, int ityp1, int ityp2,
            float sig, float sigel, rt::Vec<float, 99>& sigin, int& icnum, int& nscop, int& nonstr);

// Eta-nucleon to Lambda-kaon conversion and back: ic 0 asks whether it exists (ic = 1), else
// draws it and rewrites the pair.
void enlk(int icltyp, int& ityp1, int& npid1, int& ityp2, int& npid2, float& em1, float& em2,
          float s, float pr, int& ic);

// ---- elastic angle, final-state driver ---------------------------------------------------------

// Azimuth t1 and polar cosine c1 of an elastic collision.
void angel(float sig, float emm, float s, float pr, int icltyp, float& t1, float& c1);

// The final state of the colliding pair i1, i2 (see the collision step for the arguments).
void scattr(float srt, float p0tot, float p1tot, float p2tot, float p3tot, float enlrge, float p0i1,
            float px1, float py1, float pz1, float p0i2, float px2, float py2, float pz2,
            float& em1, float& em2, float pi1sqo, float pi2sqo, float& dtau1, float& dtau2,
            float& prbhd1, float& prbhd2, float dtceff, int& ityp1, int& npid1, int& ityp2,
            int& npid2, int iqsq, int icltyp, int& iexpn1, int& iexpn2, int& itagdl, int& itag1,
            int& itag2, int i1, int i2, int& i3, int& i4, int& idcid1, int& idcid2, int& isubr1,
            int& isubr2, int& kdiffr, int& nchain, int& ichanl, int& ibbban, int& nop, bool& absrb);

// Outgoing masses and identities of an inelastic collision (ic 0: none, -3: annihilation).
void lmass(int& kdiffr, int itag1, int itag2, int iexpn1, int iexpn2, int& nchain, int ipin,
           float sigt, float sigel, float cme, float pr, float& em1, float& em2, float cmeff,
           int& ityp1, int& ityp2, int iann, int kmult1, int kmult2, int istra1, int istra2,
           int imeso1, int imeso2, int ibry1, int ibry2, int& ltyp1, int& ltyp2, int& iflvch,
           int& idecis, int& npid1, int& npid2, int& ic, float pi1sqo, float pi2sqo);

// Single-diffraction decision: icdl 0 none considered, 1 hadron 1 excited, 2 hadron 2, 3 none.
void djffra(int ityp1, int npid1, int ityp2, int npid2, int& icdl, int istra1, int istra2,
            int imeso1, int imeso2, int ibry1, int ibry2, float srt, float em1, float em2);

// Baryon-antibaryon annihilation into one string (antibaryon first); ic 0 when it does not happen.
void antibb(int& ic, int& ityp1, int& ityp2, int& npid1, int& npid2, float& em1, float& em2,
            float srt);

// ---- strings -----------------------------------------------------------------------------------

// True when the particle is a string to be fragmented later.
bool jets(int ityp1, int npid1, float em1, int ipot);

// The two ends of the string of particle identj in the string record, with its sea chains.
void jetcon(int& inew, int& nchain, float ema, float emb, float& px, float& py, float& pz,
            float& emj, int itp, int npid, int identj, float bxj, float byj, float bzj);

// Interacted-quark code of a formation-tagged hadron made consistent with its valence quarks.
void newcqe(int ityp1, int npid1, int& iexpn1, int iqcn);

// ---- collision step ----------------------------------------------------------------------------

// Formation-time check of the products: ichanl = -2 when a pending collision blocks them.
void coltim(int& ichanl, int ind, int ident1, int ident2, int i1, int i2, int iqsq, int itag1,
            int itag2, int nop, int idcid1, int idcid2, float dtau1, float dtau2, float prbhd1,
            float prbhd2);

// Bookkeeping of an accepted collision in the particle table.
void xtupdt();

// Removes the string groups of identity ident (0: of removed particles) from the string record.
void purglu(int ident);

// ---- meson resonances --------------------------------------------------------------------------

// Formation cross section, width or decay channel of the meson resonances (mode iswi).
void mesres(int iswi, int identr, int i1, int i31, int i2, int i32, int& k1n, int& k2n, int iclcod,
            int isobre, int istrin, float s, float& resxs, float& reswav);

// ---- services of the channel routines ----------------------------------------------------------

void qdrot(int ind, int ident, float bx, float by, float bz);
int idres(int i, int jswi);
void mesmes(int& jesant, float srt, float prel, float& xsect, float& em1, float& em2, int& ic,
            int kmulo1, int ltypo1, int kmulo2, int ltypo2, int& kmuln1, int& ltypn1, int& kmuln2,
            int& ltypn2, int& iswave, int iswi);
void absorb(int ipi, int id, int& i3, int& i4, int& nop, int& itagdl, int& jesant, int iann,
            int& iqqst, int& isoan, int& ityp1, int& npid1, int& ityp2, int& npid2, int itag1,
            int iqid1, int itag2, int iqid2, int& ichanl, int icltyp, int ltype1, int kmult1,
            int ltype2, int kmult2, float sigqsq, float xstot, float& em1, float& em2, float prel,
            float pi1sq, float pi2sq, float cme);
void ndmed(int i1, int i2, int& i3, int& i4, int& nop, float srt, int& idcid1, int& idcid2,
           int itag1, int itag2, int icltyp, int& ityp1, int& npid1, int& ityp2, int& npid2,
           float& em1, float& em2, int& ichanl);
void mescon(int ires, int m, int& kmult, int& kf);
// Phase and inelastic strength of a coherent resonance pair, carried from its first resonance
// (identifier 10) to its second (17) within one cross-section call; a fresh pair starts at 0.
struct CoherePair {
  float delta = 0, sumtot = 0;
};
void cohere(CoherePair& pair, int iclcod, int lcha, int idtres, float srt, float pr, float emres,
            float gamt, float& sumtsq);

} // namespace voran
