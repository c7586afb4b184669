// Stages of a dual-parton-model event that the event driver calls: the Glauber configuration,
// the nucleons, partons and chains of the hadronic part, the nuclear stages after it (cascade,
// residual nuclei and their de-excitation), the low-energy and neutrino events, and the event
// listing and chain statistics.
#pragma once

namespace voran {

// ---- Hadronic part --------------------------------------------------------------------------
// Glauber configuration of projectile (na, particle index ijproj) on target nb: impact
// parameter b (fm), nucleon-nucleon collisions intt, wounded nucleons inta, intb, collisions
// per nucleon js(260), jt(260); nidx the table entry (-2 the host's tables).
void dt_glaube(int na, int nb, int ijproj, double& b, int& intt, int& inta, int& intb, int* js,
               int* jt, int nidx);
// Nucleons of one side into the event record: particle index id (a hadron when nmass = 1),
// mass number, charge, positions coord(3, 260) in fm, collisions js(260); imode 1 projectile,
// 2 target, 3 target below the hadron-nucleon threshold.
void dt_ininuc(int id, int nmass, int nch, double* coord, int* js, int imode);
// Flavours and momentum fractions of the partons of nn collisions.
void dt_splptn(int nn);
// Partons of the nn collisions into the event record; ncsy chain systems; irej non-zero asks
// for a new attempt.
void dt_getptn(int ip, int nn, int& ncsy, int& irej);
// Chains of the ncsy chain systems and their fragmentation: every system into two chains
// (dt_eventa, projectile index id) or through the photon/hadron generator (dt_eventb).
void dt_eventa(int id, int ip, int it, int ncsy, int& irej);
void dt_eventb(int ncsy, int& irej);
// Decays the final neutral pions of the event.
void dt_decpi0();

// ---- Nuclear stages -------------------------------------------------------------------------
// Residual-nucleus bookkeeping: mode 1 before the event, 2 after the cascade; nloop is kept by
// the caller between the two.
void dt_resncl(double epn, int& nloop, int mode);
// Collects wounded and spectator nucleons for the residual nuclei.
void dt_scn4ba();
// Formation-zone cascade of the produced hadrons; lfzc: the residual nuclei are to be
// completed; irej 1 rejects the attempt.
void dt_fozoca(bool& lfzc, int& irej);
// The cascade's first-call banner may be written again (a new run).
void dt_fozoca_new_run();
// Final configuration and de-excitation of the residual nuclei; irej 1 rejects the attempt,
// 2 repeats the residual-nucleus step and this one.
void dt_ficonf(int ijproj, int ip, int ipz, int it, int itz, int nloop, int& irej);
// Forgets the excitations the final configuration learnt (a new run).
void dt_ficonf_new_run();
// Copies the de-excitation products of the residual nucleus at entry mo (side ircl) into the
// event record; eexcf the excitation left; irej 1 when the optional balance check fails.
void dt_eva2he(int mo, double& eexcf, int ircl, int& irej);

// ---- Low-energy and neutrino events -----------------------------------------------------------
// The event as one hadron-nucleon collision of idproj at momentum ppn on target entry idxtar.
void dt_hadcol(int idproj, double ppn, int idxtar, int& irej);
// Its first-call messages may be written again (a new run).
void dt_hadcol_new_run();
// The event of a neutrino projectile.
void dt_eventd(int& irej);

// ---- Listing and statistics -----------------------------------------------------------------
// Lists the event record at print level 5: mode 1 momenta, 3 identities and names, 4 both; 2
// prints nothing.
void dt_evtout(int mode);
// The listings of dt_evtout; irange (entries of the record) is not used by these modes.
void dt_evtplo(const int* irange, int mode);
// Chain index and statistics: -1 empties the index of a new event, 0 turns every chain to start
// on its projectile side, classifies, counts and indexes it (dtixch), 1 prints the run's table
// of chain configurations; another mode stops the run.
void dt_chasta(int mode);
// Empties the run's table of chain configurations (tests).
void dt_chasta_reset();

} // namespace voran
