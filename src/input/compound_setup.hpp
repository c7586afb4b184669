// The compounds at START: every compound saved by the COMPOUND cards is matched with its
// material and resolved into its elements, with their partial densities, atom and electron
// densities and cumulative atom fractions (record qvzcmp); materials named after a known
// compound without a composition of their own are completed from the table of known compounds.
#pragma once

namespace voran {

// The START step of the compounds: the per-element nuclear data, then stpcmp.
void compnd();

// Metal flags of the elements, the compositions of the saved compounds (compounds of compounds
// in as many passes as they need) and the known-compound placeholders. A compound that
// contains itself, directly or through other compounds, stops the run.
void stpcmp();

} // namespace voran
