// What an XYZ molecule must have for the extended-Hückel problem: parameters
// for every element, and shells that hold its valence electrons.
#pragma once

#include <map>
#include <string>

#include "qorn/eht.hpp"
#include "qorn/structure.hpp"

namespace qorn::eht {

// Every atom's element has parameters: refused (qorn::InputError) at the
// first atom's line whose element the table lacks.
void check_elements(const XyzMolecule& xyz, const EhtParameters& parameters);

// The molecule's valence electrons fit its basis (two a function).  When
// they do not, some element's shells cannot hold its own valence electrons
// (a shell line left out of a parameter file): refused (qorn::InputError)
// at the first atom of such an element, naming the element and the file its
// parameters came from (`origins`, by symbol).
void check_shells_hold_electrons(const XyzMolecule& xyz, const EhtParameters& parameters,
                                 const std::map<std::string, std::string>& origins);

}  // namespace qorn::eht
