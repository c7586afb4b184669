// Parton densities of a real or virtual photon from the SaS parametrisation (sets 1D, 1M, 2D,
// 2M): x times the density per photon for flavours -6..6 (array index k + 6), the
// electromagnetic coupling included, in single precision.
#pragma once

namespace voran {

// Driver: set ISET 1..4 at x, Q2 and photon virtuality P2 (IP2 its treatment, 0 in this
// system); F2GM the photon structure function, XPDFGM[k + 6] the densities.
void wkt_sasgam(int iset, float x, float q2, float p2, int ip2, float& f2gm, float xpdfgm[13]);

} // namespace voran

namespace voran {

// The parts of the density (same conventions). VMD distribution of set ISET with its valence in
// flavour |KF|, evolved from P2 to Q2 with the four-flavour Lambda ALAM; VXPGA the valence part.
void wkt_sasvmd(int iset, int kf, float x, float q2, float p2, float alam, float xpga[13],
                float vxpga[13]);
// Anomalous (point-like, evolved) distribution: KF < 0 sums flavours 1..|KF|, KF > 0 gives
// flavour KF alone.
void wkt_sasano(int kf, float x, float q2, float p2, float alam, float xpga[13], float vxpga[13]);
// Bethe-Heitler density of the heavy flavour KF with mass squared PM2 (GeV^2).
void wkt_sasbeh(int kf, float x, float q2, float p2, float pm2, float& xpbh);
// Direct term of the MS-bar sets at the input scale Q02.
void wkt_sasdir(float x, float q2, float p2, float q02, float xpga[13]);

namespace sas_data {
// The numeric constants of one evolved shape in the order of its published expression.
inline constexpr int kMaxCoefficients = 20;
struct ShapeCoefficients {
  int n;
  float c[kMaxCoefficients];
};
// VMD shapes per set (1D, 1M, 2D, 2M) and the anomalous shapes: x v, x g, x qbar.
extern const ShapeCoefficients vmd_shapes[4][3];
extern const ShapeCoefficients anomalous_shapes[3];
} // namespace sas_data

} // namespace voran
