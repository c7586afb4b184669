// Entries of the dual-parton-model generator that the nucleus-nucleus interface calls.
#pragma once
#include <string_view>

namespace voran {

// One event for a projectile of mass number npmass and charge npchar (generator index idp) on
// a target (ntmass, ntchar) at total energy per nucleon epn (GeV); kkmat = -2 gives the target by
// A and Z. irej = 0: accepted, the event is in dtevt1/dtevt2.
// Up to four attempts, each with the frames at this energy, the hadronic part (dt_kkevnt), the
// nuclear stages when a nucleus takes part, a check that no final particle carries too large a
// share of the c.m. energy, and the output frame.
void dt_kkinc(int npmass, int npchar, int ntmass, int ntchar, int idp, double epn, int kkmat,
              int& irej);
// The generator's own event behind dt_kkinc: what dt_kkinc does in the program, callable by a
// test that replaces dt_kkinc with a scripted version.
void dpm_event(int npmass, int npchar, int ntmass, int ntchar, int idp, double epn, int kkmat,
               int& irej);
// The hadronic part of one event: Glauber configuration (kept over the attempts of one event
// unless a centrality or diffraction request needs a new one), nucleons, partons and chains; up
// to nine attempts. irej 1: no event.
void dt_kkevnt(int kkmat, int& irej);
// Forgets the configuration of the last Glauber sampling, as at load (a new run in the same
// process).
void dt_kkevnt_reset();
// Centrality test of a configuration of np, nt wounded nucleons of projectile ip on target it:
// iback 1 asks for a new configuration.
void dt_chkcen(int ip, int it, int np, int nt, int& iback);
// Copies the wounded nucleons into the nucleon-nucleon c.m. frame (statuses 9 and 10).
void dt_nuc2cm();
// Boosts the final entries from the nucleon-nucleon c.m. frame into the target rest frame.
void dt_lt2lab();
// Fills histogram ihis with value xi and weight yi for event nevt.
void dt_filhgr(double xi, double yi, int ihis, int nevt);
// Statistics entry of the interface and the photon/hadron beam drivers (imode 2000 fill, 3000
// print, -1/1/10/-2 the beam drivers; 10 is returned as 1).
void wkt_phist(int& imode, double weight);
// Statistics dispatch: 1 initialise, 2 fill the current event, 3 print.
void dt_histog(int mode);
// Nuclear-stage statistics of entry idx: 2 final-state view, 5 status, 4 end of event, else clear.
void dt_histat(int idx, int mode);
// Fills the final-state view of entry idx; lfsp a final particle, lrnl a residual nucleus.
void dt_swpfsp(int idx, bool& lfsp, bool& lrnl);
// Multiplicity statistics per species and track class: 2 accumulate the view, 3 print, else clear.
void dt_himult(int mode);
// Copies the photon/hadron generator's final particles into the event record (ilab 0: from its
// c.m. frame to the laboratory).
void dt_swpwkt(int ilab);

} // namespace voran

namespace voran {

// Run statistics of the generator; mode 1 resets them.
void dt_statis(int mode);
// The generator's complete end-of-run output (histograms and run statistics).
void dt_gvuout();
// Adds the contents of the current event to the accumulated histograms.
void dt_evthis(int nevt);
// Books a histogram from xlim1 to xlim2 with |ibin| bins (logarithmic for ibin < -1; xlimb the
// bin edges of a histogram with given edges) and returns its number in irefn, -1 when it
// cannot be booked.
void dt_newhgr(double xlim1, double xlim2, double xlim3, const double* xlimb, int ibin, int& irefn);
// Prints up to six histograms i1..i6 (0 none) side by side under the title chead, normalised to
// nevts events with factor fac.
void dt_outhgr(int i1, int i2, int i3, int i4, int i5, int i6, std::string_view chead, int ihead,
               int nevts, double fac, int ilogy, int inorm, int nmode);

} // namespace voran
