// One extended-Hückel run as qorn-eht reports it: the Mulliken analysis of
// its result, the names of the basis functions and of the parameter tables
// used, and the JSON document of the run (qorn-eht --json, the Python
// package's EhtRun.to_json()).
#pragma once

#include <string>
#include <vector>

#include "qorn/eht.hpp"

namespace qorn {

// Mulliken analysis (R. S. Mulliken, J. Chem. Phys. 23, 1833 (1955)):
// gross population of function mu, q_mu = sum_k n_k c_k,mu sum_nu c_k,nu S_mu,nu;
// an atom's population is the sum over its functions, its charge (e) the
// valence electrons of its element minus that population.
struct MullikenPopulations {
  std::vector<double> gross;    // per basis function, electrons
  std::vector<double> atoms;    // per atom, electrons
  std::vector<double> charges;  // per atom, e
  friend bool operator==(const MullikenPopulations&, const MullikenPopulations&) = default;
};
MullikenPopulations mulliken_populations(const EhtResult& result, const EhtParameters& parameters);

// "2s", "2p_y", "3d_x2-y2": shell and real orbital of a function.
std::string function_label(int n, int l, int m);

// The tables a run computes with, as a report names them: the built-in
// one, then `files` in order (eht_parameters_with).
std::vector<std::string> eht_parameter_sources(const std::vector<std::string>& files);

// What the document of a run names besides its result.
struct EhtRunDescription {
  std::string input;                    // the XYZ file as named, or the molecule's name
  std::string comment;                  // the XYZ file's comment line
  std::vector<std::string> parameters;  // the tables used, built-in first (eht_parameter_sources)
  EhtOptions options;
};

// The JSON document: a "units" object; levels ascending (eV), coefficients
// one array per level over "basis", the overlap matrix, populations.
// Throws qorn::InputError for names in the description that are not UTF-8.
std::string eht_json(const EhtRunDescription& run, const EhtResult& result, const MullikenPopulations& populations);

}  // namespace qorn
