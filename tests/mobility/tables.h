// Small pair tables made in memory, with the closed-form constants the
// tests compare against.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "qorn/coupling_table.hpp"

namespace qorn::testing {

// The constants again, written here from CODATA 2018 so that a wrong
// constant in the library shows.
inline constexpr double kTestHbar_eVs = 6.582119569e-16;
inline constexpr double kTestBoltzmann_eV_per_K = 8.617333262e-5;

struct SiteSpec {
  std::array<double, 3> centroid{};  // fractional
  double homo = -5.0;                // eV
  double lumo = -1.0;                // eV
};

struct BondSpec {
  int a = 0;
  int b = 0;
  std::array<int, 3> translation{};
  double t = 0;  // eV, the "t" and "t_eff" of both HOMO and LUMO
};

// A table of the lattice rows (Å), sites and bonds, named "fixture.json".
CouplingTable make_table(const std::array<std::array<double, 3>, 3>& lattice, const std::vector<SiteSpec>& sites,
                         const std::vector<BondSpec>& bonds);

// An orthorhombic lattice a × b × c (Å).
std::array<std::array<double, 3>, 3> orthorhombic(double a, double b, double c);

// A file that removes itself, in the test's temporary folder.
struct TemporaryFile {
  explicit TemporaryFile(const std::string& name);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  std::string path;
};

std::string anthracene_table_path();

}  // namespace qorn::testing
