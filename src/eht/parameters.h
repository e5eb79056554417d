// The text form of extended-Hückel parameter tables (data/eht_parameters.txt
// and user files): one line per shell,
//   element  Z  valence-electrons  shell  H_ii  zeta1 [c1 [zeta2 c2 [zeta3 c3]]]
// with '#' starting a comment.  H_ii in eV, exponents in inverse bohr.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "qorn/eht.hpp"

namespace qorn::eht {

// The built-in table's text, generated from data/eht_parameters.txt.
extern const char* const kDefaultParametersText;

// The source each element's parameters come from under eht_parameters_with(files):
// the last file that gives the element, else the built-in table.
std::map<std::string, std::string> parameter_origins(const std::vector<std::string>& files);

}  // namespace qorn::eht
