// The nuclear data file "nuclear.bin" and its reader.
//
// The file is a sequence of unformatted records (4-byte length markers before and after each)
// in a fixed order: header texts, the isotope index with natural abundances, pairing and shell
// corrections, mass grids, Dostrovsky tables, nuclear geometry, cross-section fits, Compton and
// Mott data, the Fermi break-up state list, seven variable-size sections that go into the
// storage pool (discrete levels, conversion-electron, alpha and gamma lines, beta spectra, GDR
// and (g,x) data), then spins, parities, isomers and decay data.
// data/generators/gen_nuclear_data.py writes it; the same layout is the contract of the reader.
#pragma once

namespace voran {

// Reads "nuclear.bin" on unit 14 once per run into the nuclide tables, the mass, geometry, fit,
// Compton, Mott and Fermi break-up records and the storage pool, then computes the stability
// line and completes the level-density options.  Later calls return at once.  A missing file,
// a record of the wrong size or with disagreeing markers, an early end of file and a count or
// pointer outside its section stop the run naming the file and the record.
void ncdtrd();

// Makes the next ncdtrd call read the file again (tests that read several files).
void ncdtrd_reset();
// Whether the next ncdtrd call reads the file (at the start of a run and after ncdtrd_reset).
bool ncdtrd_pending();

} // namespace voran
