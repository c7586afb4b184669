// Get and set access to the hadron table (records part, chpart) and the decay-channel table
// (records decayc, dcycch) for routines that do not work on the records directly.  Each pair
// shares one selector n naming the member; an unknown selector stops the run.
#pragma once
#include "runtime/fstring.hpp"

namespace voran {

// Integer members of part.  n: 1 ich, 2 ibar, 3 isosym, 4 ichcon, 5 k1, 6 k2 (ip a hadron-table
// index, or a particle code when lextid); 7 kptoip (ip a hadron-table index), 8 iptokp (ip a
// particle code), 9 kptoia (ip a hadron-table index), 10 iatokp (ip a resonance-model index),
// whatever lextid; 11 idcflg, 12 iptype (ip a particle code when lextid, else a hadron-table
// index).  The set entry stores inval and returns 1.
int igpart(int ip, int n, bool lextid);
int ispart(int ip, int n, bool lextid, int inval);

// Real members of part: n = 1 am, 2 ga, 3 tau, 4 amdisc, 5 zmnabs, 6 atnmna; ip a hadron-table
// index, or a particle code when lextid.  The set entry stores rinval and returns 1.0.
double rgpart(int ip, int n, bool lextid);
double rspart(int ip, int n, bool lextid, double rinval);

// Name of a hadron-table entry (n = 1, aname of chpart); ip as for rgpart.  The set entry
// stores cinval and returns "OK".
rt::FixedString<8> cgpart(int ip, int n, bool lextid);
rt::FixedString<8> cspart(int ip, int n, bool lextid, const rt::FixedString<8>& cinval);

// Daughter word n = 1..3 of decay channel ip (nzk, two packed hadron-table indices, as
// stored).  The set entry stores inval and returns 1.
int igdcyc(int ip, int n);
int isdcyc(int ip, int n, int inval);

// Weight of decay channel ip (n = 1, wt).  The set entry stores rinval and returns 1.0.
double rgdcyc(int ip, int n);
double rsdcyc(int ip, int n, double rinval);

// Name of decay channel ip (n = 1, zkname of dcycch).  The set entry stores cinval and
// returns "OK".
rt::FixedString<8> cgdcyc(int ip, int n);
rt::FixedString<8> csdcyc(int ip, int n, const rt::FixedString<8>& cinval);

} // namespace voran
