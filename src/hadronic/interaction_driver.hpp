// Entries of the hadron-nucleus interaction driver used by the transport loop.
#pragma once

namespace voran {

// Decay and capture rates of a stopped negative muon in material matmuc; the target nucleus in
// iacapt, izcapt.
void mumrat(int matmuc, int& iacapt, int& izcapt, double& ratdec, double& ratcap);
// Neutrino interaction; products into genstk.
void nutrev(int kproj, double pneutr, double eneutr, double txi, double tyi, double tzi,
            double txipol, double tyipol, double tzipol, double wee, int imat);
// Inelastic interaction of particle ij (momentum pooo, kinetic energy ekee, direction) with
// material imat, products of weight we appended to genstk after np0, heavy fragments in fheavy
// and the residual in resnuc. pooo is replaced when it disagrees with the mass table; a negative
// imat (target already in resnuc) comes back positive.
void eventv(int ijij, double& pooo, double ekee, double txx, double tyy, double tzz, double we,
            int& imat);
// Appends the residual nucleus of resnuc to fheavy as one more heavy fragment and clears it.
// Files the residual nucleus of resnuc as heavy fragment ip of kind jp of fheavy (weight we,
// name of the kind), its direction already set; npheav becomes ip.
void file_residual_fragment(int ip, int jp, double we, const char* name);
void stckrs(int icall, double we);

} // namespace voran
