// Species choice and momentum sampling of the hadrons made at the breaks of a chain, as the
// chain steps call them.
#pragma once
#include "hadronic/chain_steps.hpp"

namespace voran {

using FlavourLimits = rt::FArray<double, rt::Dim{1, 4}>;                // per flavour u..c
using DiquarkLimits = rt::FArray<double, rt::Dim{1, 6}, rt::Dim{1, 6}>; // second, first flavour
using EndFlags = rt::FArray<bool, rt::Dim{1, 2}, rt::Dim{0, 1}>;        // slot, side

// Weighted species choice at break point it on side ll: builds the quark content of the
// hadron(s) to be formed (one at an ordinary break, la < 1; one or two when the chain closes,
// la >= 1, iak the hadron already made at the other end), their candidate lists in hdslcm,
// samples the transverse momentum of a trial hadron, weights every candidate by its
// fragmentation, threshold and popcorn factors and draws finpar entry it (and it + 1, raising
// it, for a second hadron).  la returns 1 when the energy rx - rxmnm left at an ordinary break
// cannot make another hadron; rxmnm may be lowered by part of the reserve released.  rnptbf,
// rnphbf, b3ptbf, q3ptbf return the break-point deviate, the azimuth deviate, the slope and
// the scale that energi reuses; rmxpop the popcorn normalisation.  ie00 and iopt are unused.
void hdstin(int& it, int lt, int& la, int iak, int ll, int ie00, const KorvI& kfr1,
            const KorvI& kfr2, int& kr1r, int& kr2r, int& kr1l, int& kr2l, bool& loqr1r,
            bool& loqr2r, bool& loqr1l, bool& loqr2l, const KorvI& iv,
            const Inpdat::MesonTable& imps, const Inpdat::MesonTable& imve,
            const Inpdat::BaryonTable& ib08, const Inpdat::BaryonTable& ia08,
            const Inpdat::BaryonTable& ib10, const Inpdat::BaryonTable& ia10, double b3ptfl,
            double e3ptfl, double f3ptfl, double q3ptfl, double t3ptfl, double p3ptfl,
            double r3ptfl, double s3ptfl, double ch3pfl, int i3ptfl, int iptflg, double& rnptbf,
            double& rnphbf, double& b3ptbf, double& q3ptbf, double as, double b8, double p1b,
            double p2m, double e2m, double estar, int iopt, double rx, double& rxmnm, double cplght,
            double cmlght, double cxlght, double cylght, double rm0par, double em0par, double anb,
            double anm, double bzb, double bzm, double epcpop, double& rmxpop, int ifrflg,
            int ippflg, bool lmnmss, int& noqvtx, bool lctsqs, int kmxjcm);

// Energy of the hadron of finpar entry it made at break point it on side ll: samples its
// fraction z = 1 - eta of what is left of the chain end re(it - 1, ll) (less the reserve
// rxmnm; under lctsqs of the light-cone components cplght, cmlght of the remaining system of
// mass crsqrs, side ie00 taking cplght) from a flat and a power law, optionally turns its
// direction by a break-point angle (rnptbf, b3ptbf, q3ptbf), applies the acceptance of the
// fragmentation function (a1b, a1m, anb, anm, bzb, bzm; popcorn slope epc over rmxpop) and
// writes re(it, ll), he and the hadron's mass and momentum (hma, hps, hpx, hpy, hpz).  A
// rejected hadron is re-drawn from the candidate lists, or with ifrflg mod 100 > 9 handed back
// through lirsmp.  lvrsmp is always false; iopt, rpx, rpy, rpz, r3ptfl, s3ptfl, rnphbf and
// rsmpmx are unused.
void energi(int it, int iopt, int ll, int ie00, int lt, const KorvI& iv, KorvD& re,
            const KorvD& rpx, const KorvD& rpy, const KorvD& rpz, double& hma, double& hps,
            double& hpx, double& hpy, double& hpz, double& he, double rxmnm, double r3ptfl,
            double s3ptfl, double rnptbf, double rnphbf, double b3ptbf, double q3ptbf, double a1b,
            double a1m, double anb, double anm, double bzb, double bzm, double epc, double rmxpop,
            double rsmpmx, double crsqrs, double cplght, double cmlght, double cxlght,
            double cylght, int ifrflg, bool& lirsmp, bool& lvrsmp, bool lctsqs, int kmxjcm);

// Plain species choice: quark contents through qrstvx, one candidate list per hadron slot
// through hdslct, each drawn into finpar entry it (it raised by one for the second slot).
void hklass(int& it, int lt, int la, int ll, const KorvI& kfr1, const KorvI& kfr2, int& kr1r,
            int& kr2r, int& kr1l, int& kr2l, bool& loqr1r, bool& loqr2r, bool& loqr1l, bool& loqr2l,
            const KorvI& iv, const Inpdat::MesonTable& imps, const Inpdat::MesonTable& imve,
            const Inpdat::BaryonTable& ib08, const Inpdat::BaryonTable& ia08,
            const Inpdat::BaryonTable& ib10, const Inpdat::BaryonTable& ia10, double as, double b8,
            double p1b, double p2m, double e2m, double estar, int iopt, bool lmnmss, int& noqvtx,
            int kmxjcm);

// Draws finpar entry i from candidate list icrr (1 or 2) of hdslcm by the candidates'
// probabilities; lmnmss true (or all probabilities 0, then returned true) takes the lightest.
void hdsmpl(int i, int lt, int icrr, bool& lmnmss);

// Momentum (hpx, hpy, hpz) of a hadron of energy he and mass hma emitted on side ll; with
// iptkxv < -999 the transverse momentum hps and the sign of hpz are given on entry.
void impuls(double he, double hma, double& hps, double& hpx, double& hpy, double& hpz, int ll,
            double b3, double e3, double q3, double t3, double p3, bool lctsqs, int iptkxv,
            int icrrpt, int icrjet, bool lswpll);

// Lightest hadrons of the chain ends for the end flavours kfa1..kfa4 (1..6 quarks, 7..12
// antiquarks) of a chain of kind iopt (3 quark-antiquark, 4 flavour-pair, 5 pair-antipair):
// the side numbers ie00, ie01 of the first and second end, the lightest mass per side in
// amhdll, the light flavour iude (1 u, 2 d) of the lightest end baryons and the decuplet
// partners jh10, ja10 of the end baryon and antibaryon.  Outputs a kind does not set keep
// their values.  Draws no random number.
void hdllst(int kfa1, int kfa2, int kfa3, int kfa4, int iopt, const Inpdat::MesonTable& imps,
            int& ie00, int& ie01, int& iude, int& jh10, int& ja10, SideD& amhdll);

// Starting energies e0 and longitudinal momenta p0 of the two ends of a chain of energy echain
// and kind iopt with end flavours iqrkll: shared by two-body kinematics of the end hadron
// masses (the lightest, amhdll, or with ie0kxv units digit 2 or 4 the vector or decuplet
// partners when the energy allows them, over a ramp of width tm0kxv).  The momentum of side
// ie01 points backwards.  One deviate at most.
void eshrjt(double echain, const EndFlavours& iqrkll, int iopt, int ie0kxv, double tm0kxv,
            const Inpdat::MesonTable& imps, const Inpdat::MesonTable& imve, int ie00, int ie01,
            int iude, int jh10, int ja10, const SideD& amhdll, const QuarkMasses& qrkmss,
            double dm0kxv, SideD& e0, SideD& p0);

// Flavour of the pair created at break point it on side ll, of vertex kind iv(it, ll): the
// first flavour (and at new-diquark vertices the second) is drawn from the break-point range
// left above each quark mass (limits rxfla, dxfla), corrected for isospin, diquark spin and
// popcorn mass suppression; entry (it, ll) of the end bookkeeping is written and noqvtx is
// the number of initial end quarks leaving with the hadron made here.
void fflavr(int it, int ll, const KorvI& iv, const FlavourLimits& rxfla, const DiquarkLimits& dxfla,
            KorvI& kfr1, KorvI& kfr2, Korvcm::ArrL& loq1, Korvcm::ArrL& loq2, KorvI& isk12,
            EndFlags& lvlqll, const Inpdat::MesonTable& imps, int isu, int iudflg, double betms,
            double betbs, double betmc, double betbc, double b8help, double p2msn, double e2msn,
            double sdfpop, double etapop, bool lpopqx, double prbud1, double uquarm, double dquarm,
            double squarm, double cquarm, double bquarm, double tquarm, double diqrkm, int& noqvtx,
            bool lokfth, int kmxjcm);

} // namespace voran
