// Small group-wise neutron libraries for tests and benchmarks, written record by record in the
// reader's layout: identification, sizes, group limits, mean energies, speeds, title, then per
// medium the header, group-structure record, title, cross-section table, kerma, partial
// probabilities, residual nuclei and (as the identification says) partial kermas and fission
// data.  The values are smooth made-up numbers that make every table position recognisable.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "records/lowneu.hpp"

namespace voran::test {

struct FixtureMedium {
  std::string title; // 10 characters, the first 8 the name
  int id1 = 0, id2 = 0, id3 = 296;
  double sigma = 10;    // scale of the total cross sections, barn
  bool residual = true; // carries a residual-nuclei block
  bool fission = false; // carries fission data (with "nuInfo")
};

struct FixtureLibrary {
  int nmgp = 5, ngam = 2;            // neutron and gamma groups
  double top = 0.02, bottom = 1e-14; // GeV: the neutron structure, equal lethargy
  std::vector<double> limits;        // explicit neutron group limits (decreasing), when not empty
  std::string ident = "Indep pKermas nuInfo";
  std::string title = "Fixture library for the group reader";
  int nupsc = 1;  // upscatter entries at the head of each transfer row
  int nansct = 2; // discrete angles per transfer entry
  int npxsec = 6;
  int header_groups = 0; // the media's own group count when not 0
  int header_npkerm = 19, header_nnuchi = 5;
  int sizes_override = -1; // written in place of the sizes word when not negative
  std::vector<FixtureMedium> media;

  bool pkermas() const { return ident.find("pKermas") != std::string::npos; }
  bool nuinfo() const { return ident.find("nuInfo") != std::string::npos; }

  // Equal lethargy from top to bottom; with 260 groups, 229 down to 0.414 eV and 31 thermal
  // groups below, as in the full library.
  std::vector<double> neutron_limits() const {
    if (!limits.empty()) return limits;
    std::vector<double> v(static_cast<std::size_t>(nmgp + 1));
    if (nmgp == 260) {
      const double thermal = 4.14e-10;
      for (int i = 0; i <= 229; ++i)
        v[static_cast<std::size_t>(i)] = top * std::pow(thermal / top, i / 229.0);
      for (int i = 1; i <= 31; ++i)
        v[static_cast<std::size_t>(229 + i)] = thermal * std::pow(bottom / thermal, i / 31.0);
      return v;
    }
    for (int i = 0; i <= nmgp; ++i)
      v[static_cast<std::size_t>(i)] = top * std::pow(bottom / top, double(i) / nmgp);
    return v;
  }
  // Row length of the transfer matrix of group g (1-based): nupsc upscatter entries, the
  // in-group entry, one downscatter entry (none in the last group), and for group 2 a trailing
  // zero.
  int row_length(int g) const { return nupsc + 1 + (g < nmgp ? 1 : 0) + (g == 2 ? 1 : 0); }

  void write(const std::string& path) const {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    const int g = nmgp, gg = ngam;
    auto rec = [&f](const std::vector<std::int32_t>& w) {
      const std::uint32_t n = static_cast<std::uint32_t>(4 * w.size());
      f.write(reinterpret_cast<const char*>(&n), 4);
      f.write(reinterpret_cast<const char*>(w.data()), static_cast<std::streamsize>(n));
      f.write(reinterpret_cast<const char*>(&n), 4);
    };
    auto fw = [](float x) {
      std::int32_t i;
      std::memcpy(&i, &x, 4);
      return i;
    };
    auto text = [](std::string s, std::size_t n) {
      s.resize(n, ' ');
      std::vector<std::int32_t> w((n + 3) / 4);
      std::memcpy(w.data(), s.data(), n);
      return w;
    };
    auto raw_text = [&f](std::string s, std::size_t n, const std::vector<std::int32_t>& tail) {
      s.resize(n, ' ');
      const std::uint32_t len = static_cast<std::uint32_t>(n + 4 * tail.size());
      f.write(reinterpret_cast<const char*>(&len), 4);
      f.write(s.data(), static_cast<std::streamsize>(n));
      f.write(reinterpret_cast<const char*>(tail.data()),
              static_cast<std::streamsize>(4 * tail.size()));
      f.write(reinterpret_cast<const char*>(&len), 4);
    };
    rec(text(ident, 80));
    const int nm = static_cast<int>(media.size());
    rec({sizes_override >= 0 ? sizes_override : nm * 954529 + g * 977 + (g + gg)});
    std::vector<std::int32_t> w;
    const std::vector<double> lim = neutron_limits();
    for (double x : lim) w.push_back(fw(static_cast<float>(x)));
    rec(w);
    w.clear();
    for (int i = 0; i <= gg; ++i)
      w.push_back(fw(static_cast<float>(0.02 * std::pow(1e-4, double(i) / gg))));
    rec(w);
    w.clear();
    for (int i = 0; i < g; ++i) {
      const auto k = static_cast<std::size_t>(i);
      w.push_back(fw(static_cast<float>(std::sqrt(lim[k] * lim[k + 1]))));
    }
    rec(w);
    w.clear();
    for (int i = 0; i < g; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const double e = std::sqrt(lim[k] * lim[k + 1]);
      w.push_back(fw(static_cast<float>(std::sqrt(2 * e / 0.93956563) * 29979245800.0)));
    }
    rec(w);
    rec(text(title, 80));

    int mi = 0;
    for (const FixtureMedium& m : media) {
      ++mi;
      // Transfer matrix rows and sizes.
      int total = 0;
      std::vector<int> len(static_cast<std::size_t>(g)), start(static_cast<std::size_t>(g));
      for (int ig = 1; ig <= g; ++ig) {
        start[static_cast<std::size_t>(ig - 1)] = total;
        len[static_cast<std::size_t>(ig - 1)] = row_length(ig);
        total += row_length(ig);
      }
      const int lenb = 2 * g + 2 * gg;
      const int base = lenb; // the table follows record b; irsg = 0
      const int ixstlc = base, ixsslc = base + g, inusct = base + 2 * g, invctg = base + 3 * g,
                igvctg = base + 4 * g, ifsspg = base + 5 * g, ipdwpm = base + 6 * g,
                itpn2g = ipdwpm + total, iangpr = itpn2g + g * gg, ianmtx = iangpr + total * nansct;
      const int istrsz = 6 * g + total + g * gg + 2 * total * nansct;
      std::vector<std::int32_t> h = {ixstlc,
                                     igvctg,
                                     ifsspg,
                                     itpn2g,
                                     ipdwpm,
                                     ianmtx,
                                     istrsz,
                                     iangpr,
                                     g,
                                     0,
                                     header_groups ? header_groups : g,
                                     1,
                                     gg,
                                     1,
                                     g + gg,
                                     1,
                                     0,
                                     0,
                                     nansct,
                                     npxsec,
                                     1,
                                     0,
                                     ixsslc,
                                     invctg,
                                     nupsc,
                                     2,
                                     inusct,
                                     0};
      if (pkermas()) h.push_back(header_npkerm);
      if (nuinfo()) h.push_back(header_nnuchi);
      rec(h);
      // Record b: row lengths, row starts, filler.
      w.clear();
      for (int ig = 0; ig < g; ++ig) w.push_back(len[static_cast<std::size_t>(ig)]);
      for (int ig = 0; ig < g; ++ig) w.push_back(start[static_cast<std::size_t>(ig)]);
      for (int i = 0; i < 2 * gg; ++i) w.push_back(0);
      rec(w);
      raw_text(m.title, 10, {m.id1, m.id2, m.id3});
      // Record d.
      w.clear();
      for (int ig = 1; ig <= g; ++ig) w.push_back(fw(float(m.sigma * (1 + 0.1 * ig))));
      for (int ig = 1; ig <= g; ++ig) w.push_back(fw(float(m.sigma * 0.9 * (1 + 0.1 * ig))));
      for (int ig = 1; ig <= g; ++ig) w.push_back(fw(float(0.0001 * ig)));
      for (int ig = 1; ig <= g; ++ig) w.push_back(fw(float(0.9 - 0.001 * ig)));
      for (int ig = 1; ig <= g; ++ig) w.push_back(fw(float(0.001 * ig)));
      for (int ig = 1; ig <= g; ++ig) w.push_back(fw(float(0.002 * ig)));
      for (int ig = 1; ig <= g; ++ig)
        for (int t = 1; t <= len[static_cast<std::size_t>(ig - 1)]; ++t)
          w.push_back(fw(ig == 2 && t == len[1] ? 0.0f : float(0.1 * t + 0.001 * ig)));
      for (int ig = 1; ig <= g; ++ig)
        for (int k = 1; k <= gg; ++k) w.push_back(fw(float(0.5 / k + 0.0001 * ig)));
      for (int e = 0; e < total; ++e)
        for (int a = 1; a <= nansct; ++a) w.push_back(fw(float(a) / float(nansct)));
      for (int e = 0; e < total; ++e)
        for (int a = 1; a <= nansct; ++a) w.push_back(fw(float(-0.5 + 0.25 * a)));
      rec(w);
      // Kerma and partial probabilities.
      w.clear();
      for (int ig = 1; ig <= g; ++ig) w.push_back(fw(float(1e-6 * ig + 1e-4 * mi)));
      rec(w);
      w.clear();
      for (int ig = 1; ig <= g; ++ig)
        for (int k = 1; k <= npxsec; ++k)
          w.push_back(fw(k == 1 ? 0.5f : float(0.1 * k + 0.001 * ig)));
      rec(w);
      // Residual nuclei: two species, each group one pair per species and a light nucleus.
      if (m.residual) {
        std::vector<std::int32_t> r = {0, 2, 27, 13, 28, 13};
        for (int ig = 1; ig <= g; ++ig) r.push_back(6 * ig);
        for (int ig = 1; ig <= g; ++ig) {
          r.push_back(1);
          r.push_back(fw(0.25f));
          r.push_back(2);
          r.push_back(fw(1.0f));
          r.push_back(-6);
          r.push_back(fw(0.125f));
        }
        r[0] = static_cast<std::int32_t>(r.size());
        rec({static_cast<std::int32_t>(r.size())});
        rec(r);
      } else {
        rec({0});
        rec({});
      }
      if (pkermas()) {
        w.clear();
        for (int i = 0; i < 19 * g; ++i) w.push_back(fw(float(1e-7 * i)));
        rec(w);
      }
      if (nuinfo()) {
        if (m.fission) {
          w.clear();
          for (int i = 0; i < 5 * g; ++i) w.push_back(fw(float(2.5 + 0.01 * i)));
          rec({5 * g});
          rec(w);
        } else {
          rec({0});
          rec({});
        }
      }
    }
  }
};

// The low-energy neutron record as a run of the 260/302-group structure starts the set-up with:
// temperatures not yet known, no residual-nuclei data.
inline void fresh_lowneu() {
  lowneu = Lowneu{};
  lowneu.nmgp = 260;
  lowneu.nmtg = 302;
  lowneu.tmrtln.fill(1);
  lowneu.tmnmln.fill(-1);
  lowneu.klnrnc.fill(-1);
}

} // namespace voran::test
