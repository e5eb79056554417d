// Small pair tables with closed-form bands, written as the JSON text that
// qorn-crystal writes, and the models built from them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "qorn/tight_binding.hpp"

namespace qorn::testing {

struct FixtureMolecule {
  std::array<double, 3> centroid{};  // fractional
  double energy = 0;                 // eV, the HOMO level
};

struct FixturePair {
  int a = 0;
  int b = 0;
  std::array<int, 3> translation{};
  double t = 0;  // eV, written as both "t" and "t_eff" of the HOMO
};

struct Fixture {
  std::array<std::array<double, 3>, 3> lattice{};  // rows, Å
  std::vector<FixtureMolecule> molecules;
  std::vector<FixturePair> pairs;
};

// The pair-table JSON of the fixture (HOMO only; "t" and "t_eff" equal).
std::string pair_table_json(const Fixture& fixture);

// The HOMO model of the fixture, through the JSON reader.
TightBindingModel model_of(const Fixture& fixture);

// One molecule at the origin of an orthorhombic cell a × b × c.
Fixture orthorhombic(double a, double b, double c);

// A chain along a: one coupling t between neighbours, level eps.
Fixture chain(double a, double t, double eps = 0);

// A square lattice in the ab plane: coupling t along a and along b.
Fixture square(double a, double t);

// Two molecules per rectangular cell, A at the origin (level eps_a) and B
// at the centre of the ab face (eps_b): A–A and B–B couple along b by t_b,
// A–B couple to their four nearest neighbours by t_ab.
Fixture two_molecules(double a, double b, double eps_a, double eps_b, double t_b, double t_ab);

// A scratch folder removed at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string path(const std::string& name) const;
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string folder_;
};

}  // namespace qorn::testing
