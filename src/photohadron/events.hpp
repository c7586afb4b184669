// Event generation core of the photon/hadron generator: colour flow of hard processes, the
// standard parton configuration of one interaction, the soft pomeron partons, the choice of the
// process type and of the numbers of cut pomerons and reggeons, event initialisation, the
// conservation check of the event record, the parton-level driver (wkt_event, the entry,
// is declared with the set-up in photohadron.hpp; wkt_selcol with the cross sections).
#pragma once

namespace voran {

// ---- Colour flow of hard processes ---------------------------------------------------------
// Colour labels of the outgoing partons c, d of hard process mspr (1..8, 10..14; -1 resets, -2
// prints the summary) from those of the incoming a, b; v = t/s.  The incoming labels are
// normalised in place; the outputs are written last, so they may alias the inputs.
void wkt_harcol(int mspr, double v, int ip1, int& ica1, int& ica2, int ip2, int& icb1, int& icb2,
                int ip3, int& icc1, int& icc2, int ip4, int& icd1, int& icd2);
// Replaces the colour label icold by icnew in the partons of the current configuration.
void wkt_harcor(int icold, int icnew);

// ---- Conservation check --------------------------------------------------------------------
// Energy, momentum, charge and baryon number of the event record; md -1 adds the overall test.
// idev 1 when a test failed.
void wkt_check(int md, int& idev);
// Forgets the failed checks counted so far (fresh runs and tests).
void wkt_check_forget();

// ---- Standard parton configuration ------------------------------------------------------------
// One inelastic interaction between record entries ijm1, ijm2 turned into partons (ijm1 -1
// initialises, -2 prints the kinematic limits); the cut numbers may be lowered.
void wkt_stdpar(int ijm1, int ijm2, int igen, int& mspom, int& msreg, int& mhpom, int mhdir,
                int& irej);
// Partons (or an enhanced-graph hadron) of soft pomeron ipom from the soft lists at ind1, ind2.
void wkt_pospom(int ip, int& ind1, int& ind2, int igen, int ipom, int kcut, int& iswap, int& irej);

// ---- Choices ---------------------------------------------------------------------------------
// Process type 1..8 (0 when none) for particle combination ip; iproc -1 resets, -2 prints.
void wkt_sampro(int ip, int ifp1, int ifp2, double ecm, double pvir1, double pvir2, double sprob,
                int& iproc);
// Numbers of cut soft pomerons, soft reggeons and hard pomerons at ecmi; ip -1 resets, -2 prints.
void wkt_samprb(double ecmi, int ip, int& isam, int& jsam, int& ksam);

// ---- Event initialisation and parton-level driver ----------------------------------------------
// Event record of the two incoming particles p1, p2 (px, py, pz, E); imode 1 initialisation,
// 0 new event, 2 repeated attempt.  ip1, ip2: their record positions.
void wkt_eveini(int imode, const double* p1, const double* p2, int& ip1, int& ip2);
// Parton level of process type iproc (1..8; -1 initialises, -2 prints) for entries jm1, jm2.
void wkt_parton(int iproc, int jm1, int jm2, const double* p1, const double* p2, int& irej);

} // namespace voran
