// Diquark breaking of the dual-parton-model chains: a chain-end diquark is broken through a sea
// quark-antiquark pair against a partner chain from the same hadron or nucleon; the
// split-off valence quark leaves with the sea antiparton as a short chain, the other valence
// quark stays on the old chain, and the sea quark joins the partner's end into a new diquark.
// Also the sea-pair and momentum-fraction samplers the breaking and the diffraction use.
#pragma once

namespace voran {

// ---- Samplers -------------------------------------------------------------------------------
// A sea pair as the two halves of a gluon: flavour iflv (1, 2 or 3, strange with half the
// weight of a light flavour) and fractions xq <= xqmax, xaq <= xaqmax; irej 1 when none fits.
void dt_cqpair(double xqmax, double xaqmax, double& xq, double& xaq, int& iflv, int& irej);
// x between x1 and x2 with density 1/sqrt(x).
double dt_samsqx(double x1, double x2);
// x between x1 and x2 with density 1/x.
double dt_sampex(double x1, double x2);

// ---- Breaking routines ----------------------------------------------------------------------
// Chain 1 (entry nc1, end partons nc1p, nc1t) and partner chain 2 (nc2, nc2p, nc2t) become
// chains A, B and C in the scratch record hkktmp (entries 1..igcoun); ipip 1 breaks a diquark,
// 2 an antidiquark; isq the sea flavour drawn (the breaking kind, also on failure); irej 0
// done, 1 failed (3 with a strange sea pair).
// Projectile diquark (digits ip11, ip12) of chain 1 against target quark ip2; partner from
// projectile sea quark ipp1 to target diquark (ipp21, ipp22).
void mgsqbs1(int nc1, int nc1p, int nc1t, int nc2, int nc2p, int nc2t, int& irej, int ip11,
             int ip12, int ip2, int ipp1, int ipp21, int ipp22, int ipip, int& isq, int& igcoun);
// Target diquark (ip21, ip22) of chain 1 against projectile quark ip1; partner from projectile
// diquark (ipp11, ipp12) to target sea quark ipp2.
void mgsqbs2(int nc1, int nc1p, int nc1t, int nc2, int nc2p, int nc2t, int& irej, int ip1, int ip21,
             int ip22, int ipp11, int ipp12, int ipp2, int ipip, int& isq, int& igcoun);
// Projectile diquark (ip11, ip12) against target quark ip2; partner from quark ipp1 to
// antiquark ipp2.
void musqbs1(int nc1, int nc1p, int nc1t, int nc2, int nc2p, int nc2t, int& irej, int ip11,
             int ip12, int ip2, int ipp1, int ipp2, int ipip, int& isq, int& igcoun);
// Target diquark (ip21, ip22) against projectile quark ip1; partner from antiquark ipp1 to
// quark ipp2.
void musqbs2(int nc1, int nc1p, int nc1t, int nc2, int nc2p, int nc2t, int& irej, int ip1, int ip21,
             int ip22, int ipp1, int ipp2, int ipip, int& isq, int& igcoun);

// ---- Driver ---------------------------------------------------------------------------------
// dt_diqbrk (chains.hpp) runs the eight modes in one of two orders.
// One pairing of chain types (mode 1..8): every indexed candidate chain is offered partners
// from the same hadron; a managed breaking is kept when the accepted fraction of its kind in the
// history so far does not exceed pdbsea, and its entries replace the two chains.
void dt_dbreak(int mode);
// Forgets the counters of the run's start that every history starts from (a new run).
void dt_dbreak_new_run();
// Copies scratch entry j into event-record entry i, scratch links turned into record links.
void hkkhkt(int i, int j);

} // namespace voran
