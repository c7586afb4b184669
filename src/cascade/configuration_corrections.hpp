// Configuration corrections of the formation-time tracking: a collision made while an earlier
// collision of the same chain is still inside its formation time competes with it, and only one
// of the two survives.  One collision is held pending at a time: its products and the
// configuration of the nucleus go to tmpnuc and are withdrawn from the particle list; when the
// continuing particle finds no further interaction the pending collision is put back.
#pragma once

namespace voran {

// Snapshot of the cascade bookkeeping of the current nucleus before a collision is dispatched
// (called while nothing is pending).
void svcnfg(int icycl, int nhole);

// Called by a collision handler after it appended its products (entries after the snapshot's
// list length) and recorded its holes.  The collision stays as made, is withdrawn, or becomes
// the pending collision (then withdrawn); nucflg lftcac is true on return while one is pending.
// crrftc is subtracted from the last product's correlation marks, harftc added to its free
// path, delftc is a time offset and decftc a decay or formation length entering every age;
// taucms points at the five formation scales of the collision (taucms[2] and taucms[4], the
// third and fifth, are read).
void crcnfg(int& icycl, int& nhole, double crrftc, double delftc, double decftc, double harftc,
            const double* taucms);

// Puts the pending collision back into the particle list and the configuration tables; with
// nothing pending only the reference ages are reset.
void prcnfg(int& icycl, int& nhole);

// Withdraws the last collision: the particle list and bookkeeping back to the snapshot.
void rscnfg(int& icycl, int& nhole);

} // namespace voran
