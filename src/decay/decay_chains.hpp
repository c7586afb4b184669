// Decay chains of radioactive nuclides: the decay-path table, the activities of every chain
// member over the irradiation profile and the cooling times, and the look-up of a finished chain
// in the decay-matrix cache.
#pragma once

namespace voran {

// Appends to the decay-path table one path for every daughter nucleus of nuclide (ia, iz,
// isomer), which ends path icrsav of depth idaugh and cumulative branching brdaug; icrsav = 0
// starts a new chain (the table is reset and alidcy returns the parent's decay constant, else
// 1e38).  t12cur returns the nuclide's half-life; ndcsav counts the paths.
void flldau(double brdaug, double& t12cur, double& alidcy, int ia, int iz, int isomer, int icrsav,
            int& ndcsav, int idaugh);

// Activities of the radioactive members of the chain of (ia, iz, isomer): member list iad, izd,
// isd (1-based, -1 for a negligible member), activ(it, itd, m) of extents (mxcrir, mxcrdt,
// mxcrda), first index fastest, from unit production of the parent during interval it alone,
// and the total branching brctot(m) of each member.  ndaugh = 0 for a stable parent.
void fllact(int ia, int iz, int isomer, int& ndaugh, int* iad, int* izd, int* isd, double* activ,
            double* brctot, int mxcrir, int mxcrdt, int mxcrda, int mxidau);

// Stops the run when the interval work table of the chain evaluation cannot hold (ndcsav + 1)
// path entries for ntrdng cooling times during the irradiation and nirrdt intervals.
void fllact_check_work_table(int ndcsav, int ntrdng, int nirrdt);

// Looks the chain of (iacurr, izcurr, iscurr) up in the decay-matrix cache: false when found
// (and loaded into rddgtr), true when it has to be evaluated; leaves the least used slot in
// iactmn.
bool ldcmtx(int iacurr, int izcurr, int iscurr);

} // namespace voran
