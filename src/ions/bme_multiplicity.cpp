// Pre-equilibrium multiplicities of the master-equation model: the total number of light
// particles emitted before equilibrium and its share per kind, from fits to measured spectra for
// 18 collision systems and a generic parameterisation in the reduced mass, the composite charge
// and the separation energies, tabulated at five energies, for the others.
#include "ions/bme.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/bme.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"
#include <cmath>

namespace voran {

namespace {

// The 18 systems (A, Z light, A, Z heavy) in the order of the fits.
constexpr int kRows[18][4] = {{6, 3, 16, 8},   {10, 5, 16, 8},  {12, 6, 16, 8},  {16, 8, 16, 8},
                              {16, 8, 20, 10}, {16, 8, 24, 12}, {14, 7, 16, 8},  {16, 8, 19, 9},
                              {12, 6, 12, 6},  {12, 6, 27, 13}, {16, 8, 27, 13}, {8, 3, 12, 6},
                              {8, 3, 16, 8},   {8, 5, 12, 6},   {8, 5, 16, 8},   {12, 6, 40, 20},
                              {16, 8, 56, 26}, {16, 8, 197, 79}};
// Total multiplicity: p0, p1, p2 of tomu = -p0 + p1 E - p2 E^2.
constexpr double kTotal[18][3] = {{0, 0.1162, 0.0005098},
                                  {0, 0.1591, 0.0006782},
                                  {0, 0.1347, 0.0004319},
                                  {0, 0.1722, 0.0006092},
                                  {0, 0.1929, 0.0006775},
                                  {0, 0.1945, 0.0006299},
                                  {0, 0.189, 0.0007788},
                                  {0, 0.2084, 0.0008222},
                                  {0, 0.1221, 0.0004102},
                                  {0, 0.191, 0.0007174},
                                  {0, 0.2398, 0.0009266},
                                  {0, 0.136295, 0.000639003},
                                  {0, 0.14802, 0.000665689},
                                  {0, 0.142056, 0.000687065},
                                  {0, 0.155629, 0.000729265},
                                  {0.540574, 0.191481, 0.000599459},
                                  {0.860392, 0.249696, 0.000719254},
                                  {0, 0.19064, 0.000147581}};
// Relative multiplicities: neutron par0, par1; proton par0, par1, par2; deuteron par0, par1.
constexpr double kNeu[18][2] = {
    {0.3112, 0.0002371},     {0.3052, 0.0001541},     {0.2688, 0.0004512},
    {0.2603, 0.0005111},     {0.2592, 0.0005864},     {0.2511, 0.0006299},
    {0.3025, 0.000165},      {0.2906, 0.0003743},     {0.2759, 0.0003757},
    {0.2693, 0.0006416},     {0.2744, 0.0005412},     {0.521067, -0.00104082},
    {0.539979, -0.00101001}, {0.161434, 0.000703733}, {0.149398, 0.000930144},
    {0.219024, 0.00102512},  {0.31116, 0.000497562},  {0.49628, -0.000703076}};
constexpr double kPro[18][3] = {
    {0.3629, 0.1248, 0.06991},        {0.3468, 0.1337, 0.05034},
    {0.3468, 0.1399, 0.07806},        {0.3546, 0.1519, 0.06112},
    {0.3722, 0.16, 0.05434},          {0.3697, 0.1777, 0.06306},
    {0.354, 0.1619, 0.04187},         {0.3523, 0.1611, 0.04503},
    {0.3369, 0.1293, 0.08976},        {0.3834, 0.1835, 0.05503},
    {0.3722, 0.1769, 0.05286},        {-17.8096, 18.0219, -1.37623e-5},
    {-17.2949, 17.5243, -1.77851e-5}, {0.439194, 0.253117, 0.0380319},
    {0.472819, 0.270647, 0.0358649},  {0.418205, 0.263876, 0.0715391},
    {0.359998, 0.278594, 0.130325},   {0.167211, 0.150109, -0.00169732}};
constexpr double kDeu[18][2] = {{0.1454, 0.1739},      {0.1505, 0.1881},     {0.1154, 0.07471},
                                {0.1176, 0.08685},     {0.1095, 0.08467},    {0.1157, 0.08551},
                                {0.144, 0.1679},       {0.1188, 0.1029},     {0.1162, 0.07427},
                                {0.1132, 0.1011},      {0.1174, 0.106},      {0.130387, 0.121376},
                                {0.123656, 0.130922},  {0.128292, 0.093543}, {0.122089, 0.0986792},
                                {0.109658, 0.0911915}, {0.10926, 0.0932535}, {0.097208, 0.124964}};
// Alpha par0..par3; helium-3 par0, par1; triton par0, par1.
constexpr double kAlp[18][4] = {{0.08934, 0.001091, 3.203e-5, 1.9e-7},
                                {0.07293, 0.001755, 4.208e-5, 2.359e-7},
                                {0.1945, 0.0003619, 4.185e-5, 2.744e-7},
                                {0.1646, 0.0008026, 4.451e-5, 2.797e-7},
                                {0.1477, 0.0008962, 4.223e-5, 2.605e-7},
                                {0.1493, 0.001137, 4.661e-5, 2.817e-7},
                                {0.05377, 0.002222, 4.68e-5, 2.528e-7},
                                {0.09905, 0.001626, 4.539e-5, 2.604e-7},
                                {0.2127, 5.364e-5, 4.113e-5, 2.81e-7},
                                {0.0971533, 0.00143616, 4.05667e-5, 2.3244e-7},
                                {0.0962257, 0.00159789, 4.38069e-5, 2.48546e-7},
                                {0.083822, 0.00150611, 3.97606e-5, 2.30583e-7},
                                {0.0621207, 0.00139142, 3.22212e-5, 1.79668e-7},
                                {0.0761411, 0.00204388, 4.8398e-5, 2.72314e-7},
                                {0.0520374, 0.00186821, 3.90348e-5, 2.10992e-7},
                                {0.109197, 0.183947, 5.02458e-5, 2.84754e-7},
                                {0.115245, 0.00201053, 5.36652e-5, 2.99705e-7},
                                {0.0347716, 0.00203929, 3.45176e-5, 1.70103e-7}};
constexpr double kHe3[18][2] = {
    {0.04341, 0.05},        {0.05929, 0.03735},    {0.06589, 0.04141},     {0.06619, 0.04434},
    {0.06103, 0.0455},      {0.05984, 0.05227},    {0.06322, 0.02945},     {0.05927, 0.02849},
    {0.07102, 0.03462},     {0.04421, 0.04707},    {0.05, 0.03651},        {0.0646634, 0.0148989},
    {0.0425789, 0.0255815}, {0.0763697, 0.059553}, {0.0603521, 0.0577603}, {0.0432368, 0.0828866},
    {0.0401454, 0.076006},  {0.0182274, 0.0645684}};
constexpr double kTri[18][2] = {
    {0.04532, 0.04292},     {0.06197, 0.02943},     {0.06745, 0.03457},     {0.06757, 0.0345},
    {0.06198, 0.03484},     {0.05965, 0.03758},     {0.066, 0.0237},        {0.06915, 0.05663},
    {0.07358, 0.02982},     {0.05691, 0.07611},     {0.0627, 0.0685},       {0.0772369, 0.0629269},
    {0.0606529, 0.0545096}, {0.0766428, 0.0112134}, {0.0482324, 0.0178787}, {0.0395166, 0.0559645},
    {0.045983, 0.0762185},  {0.0382881, 0.106109}};

int system_row() {
  const Ionpbm& p = ionpbm;
  for (int k = 0; k < 18; ++k)
    if (p.ialigh == kRows[k][0] && p.izligh == kRows[k][1] && p.iaheav == kRows[k][2] &&
        p.izheav == kRows[k][3])
      return k;
  return -1;
}

double exms(double a, double z) {
  int izz = 0;
  return exmsaz(a, z, true, izz);
}

// Node value of the generic total multiplicity, written off as 0 when negative.
double total_node(int j, double redmas, double zzcom, bool warn_err) {
  const Ionpbm& p = ionpbm;
  const Outmer& o = outmer;
  const Mulpro& m = mulpro;
  const Prepar& t = prepar;
  const double v =
      m.aaaatm[j] + m.bbbbtm[j] * redmas + 0.5 * (t.seneut + t.seprot) * m.cccctm[j] * zzcom;
  if (v >= 0) return v;
  auto note = [&](int unit) {
    rt::write_l(unit, " BME/TOTMUL: Total multiplicity at ", m.enpenp[j], " MeV/n = ", v, "  for ",
                p.ialigh, "(", p.izligh, ") +", p.iaheav, "(", p.izheav, ")",
                "   -> assumed to be zero");
  };
  if (warn_err) note(iounit::lunerr);
  if (o.lprbme) note(o.luncfe);
  return 0.0;
}

} // namespace

void totmul(double& tomu) {
  const Ionpbm& p = ionpbm;
  const Outmer& o = outmer;
  const Mulpro& m = mulpro;
  Prepar& t = prepar;
  t.seneut = t.seprot = 0;
  const double redmas = double(p.ialigh) * p.iaheav / (p.ialigh + p.iaheav);
  const double e = p.elabpn;
  if (e < 12) {
    if (o.lprbme) {
      rt::write_l(o.lunbme, " TOTMUL routine: incident energy too low", " for pre-equilibrium ", e);
      rt::write_l(o.luncfe, " ");
      rt::write_l(o.luncfe, " TOTMUL routine: incident energy too low", " for pre-equilibrium ", e,
                  " MeV/n");
      rt::write_l(o.luncfe, " ");
    }
    tomu = 0;
    return;
  }
  const int row = system_row();
  if (row >= 0) {
    tomu = -kTotal[row][0] + kTotal[row][1] * e - kTotal[row][2] * e * e;
    return;
  }
  if (redmas > 4.25 && redmas < 15) {
    const int a = p.ialigh + p.iaheav, z = p.izligh + p.izheav;
    t.seneut = exms(1, 0) + exms(a - 1, z) - exms(a, z);
    t.seprot = exms(1, 1) + exms(a - 1, z - 1) - exms(a, z);
    if (t.seneut < 5e-16) {
      t.seneut = 0.001;
      if (o.lprbme)
        rt::write_l(o.luncfe, " BME/TOTMUL: Neutron separation energy ",
                    ".LE. 0    -> assumed equal to 1 keV");
    }
    if (t.seprot < 5e-16) {
      t.seprot = 0.001;
      if (o.lprbme)
        rt::write_l(o.luncfe, " BME/TOTMUL: Proton separation energy ",
                    ".LE. 0    -> assumed equal to 1 keV");
    }
    const double ssum = t.seneut + t.seprot;
    if (ssum > 10 && ssum < 29) {
      const double zzcom = z;
      auto edge = [&](int j, const char* text) {
        const double v = m.aaaatm[j] + m.bbbbtm[j] * redmas + 0.5 * ssum * m.cccctm[j] * zzcom;
        if (v < 0) {
          if (o.lprbme)
            rt::write_l(o.luncfe, " BME/TOTMUL: Total multiplicity at", text, v, "  for ", p.ialigh,
                        "(", p.izligh, ") +", p.iaheav, "(", p.izheav, ")",
                        "   -> assumed to be zero");
          return 0.0;
        }
        return v;
      };
      if (e == 12) {
        tomu = edge(0, " 12MeV/n = ");
      } else if (e >= 100) {
        tomu = edge(4, " 100MeV/n = ");
      } else {
        int jj = 0;
        locate(m.enpenp, 5, e, jj);
        const double up = total_node(jj, redmas, zzcom, true);
        const double dn = total_node(jj - 1, redmas, zzcom, true);
        tomu = dn + (up - dn) * (e - m.enpenp[jj - 1]) / (m.enpenp[jj] - m.enpenp[jj - 1]);
      }
      return;
    }
  }
  if (o.lprbme) {
    rt::write_l(o.lunbme, " TOTMUL routine: no info on this system");
    rt::write_l(o.luncfe, " TOTMUL routine: no info on this system");
  }
  tomu = 0;
}

double parpro(int ip) {
  const Ionpbm& p = ionpbm;
  const Mulpro& m = mulpro;
  const Prepar& t = prepar;
  const double e = p.elabpn;
  if (ip < 1 || ip > 6) {
    rt::write_l(6, " PARPRO routine: no info on particle ", ip);
    return 0.0;
  }
  const int row = system_row();
  if (row >= 0) {
    switch (ip) {
    case 1: return kNeu[row][0] + kNeu[row][1] * e;
    case 2: return kPro[row][0] + kPro[row][1] * std::exp(-kPro[row][2] * e);
    case 3: return kDeu[row][0] * (1 - std::exp(-kDeu[row][1] * e));
    case 4:
      return kAlp[row][0] + kAlp[row][1] * e - kAlp[row][2] * e * e + kAlp[row][3] * e * e * e;
    case 5: return kHe3[row][0] * (1 - std::exp(-kHe3[row][1] * e));
    default: return kTri[row][0] * (1 - std::exp(-kTri[row][1] * e));
    }
  }
  const double z = p.izligh + p.izheav, zr = z / 165;
  const double sn = t.seneut, sp = t.seprot, sd = t.sedeut, st = t.setrit, s3 = t.sehel3,
               sa = t.sealph;
  double x;
  const double *off, *slope;
  switch (ip) {
  case 1:
    x = ((zr + 0.75) * (zr + 0.75) + 1 - 0.5625) * std::sqrt(sp / (sn * (sn + sp)));
    off = m.fnepr0, slope = m.fnepr1;
    break;
  case 2:
    x = std::log(std::pow(sn, 1.95) / sp) * (1 - zr * zr);
    off = m.propr0, slope = m.propr1;
    break;
  case 3: {
    const double d = sn + st + s3 + sa + 30;
    x = std::sqrt(sp / d) / std::pow(sd / d, 4) * (1 - 1.5 * zr);
    off = m.deupr0, slope = m.deupr1;
    break;
  }
  case 4:
    x = (sn + sp) / std::pow(30 + sa, 1.75) * (1 - std::pow(zr, 1.15));
    off = m.alppr0, slope = m.alppr1;
    break;
  case 5:
    x = std::log((sn + sp + sd + st + sa + 30) / s3) * (1 - std::pow(zr, 0.75));
    off = m.he3pr0, slope = m.he3pr1;
    break;
  default:
    x = std::pow((sn + sp + sd + s3 + sa + 30) / st, 0.25) * (1 - std::pow(zr, 4));
    off = m.tripr0, slope = m.tripr1;
    break;
  }
  auto node = [&](int j) { return slope[j] * x + off[j]; };
  if (e == 12) return node(0);
  if (e >= 100) return node(4);
  int jj = 0;
  locate(m.enpenp, 5, e, jj);
  return node(jj - 1) +
         (node(jj) - node(jj - 1)) * (e - m.enpenp[jj - 1]) / (m.enpenp[jj] - m.enpenp[jj - 1]);
}

} // namespace voran
