// Resonance, deep-inelastic and charm cross sections of neutrino-nucleon scattering: the reader
// of the table file of the installation and the look-up by energy.
#pragma once

namespace voran {

// Reads the tables once ("nuxstab.data" with an external DIS generator, else "nunstab.data");
// lskck switches the header comparisons off. iierr: 0 read, 1 no file (every look-up 0),
// 2 header values other than the run's settings (the tables are read all the same).
void nucsrd(bool lskck, int& iierr);

// Cross section (mb) of flavour jnuflg (1..6; NC only its parity), target itrflg (1, 2),
// channel irsdis (2 RES, 3 DIS, 4 charm), CC or NC, at the laboratory energy enuhlp (GeV).
double dsrsin(int jnuflg, int itrflg, int irsdis, bool lflgcc, double enuhlp);

// dsrsin for the channel last set up by niknst; the arguments are not used.
double rsccin(double qsmin, double qsmax, double wsmin, double wsmax);
double rsncin(double qsmin, double qsmax, double wsmin, double wsmax);
double dsccin(double qsmin, double qsmax, double wsmin, double wsmax);
double dsncin(double qsmin, double qsmax, double wsmin, double wsmax);
double chccin(double qsmin, double qsmax, double wsmin, double wsmax);
double chncin(double qsmin, double qsmax, double wsmin, double wsmax);

} // namespace voran
