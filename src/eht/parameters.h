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
inline constexpr const char* kDefaultParametersName = "data/eht_parameters.txt (built in)";

// The source each element's parameters come from under eht_parameters_with(files):
// the last file that gives the element, else the built-in table.
std::map<std::string, std::string> parameter_origins(const std::vector<std::string>& files);

// The table `base` with the elements of `text` (read from `source`)
// replacing or adding to it: an element named in the text keeps only the
// shells the text gives it.  A bad line throws qorn::InputError naming
// `source` and the line.
EhtParameters parse_eht_parameters(const std::string& text, const std::string& source,
                                   EhtParameters base);

}  // namespace qorn::eht
