// The periodic table as the toolkit reads it: symbols of elements 1 to 118,
// covalent radii and valence electron counts.
//
// Covalent radii (Å): B. Cordero, V. Gómez, A. E. Platero-Prats, M. Revés,
// J. Echeverría, E. Cremades, F. Barragán, S. Alvarez, Dalton Trans. 2832
// (2008), Table 2, elements 1 to 96 (C as sp3; Mn, Fe and Co low spin).
//
// Atomic masses (amu): the IUPAC standard atomic weights (abridged, CIAAW
// 2021; conventional values for H, Li, B, C, N, O, Mg, Si, S, Cl, Br, Tl),
// and for Tc, Pm, Po, At and Rn the mass number of the longest-lived isotope.
#pragma once

#include <string>
#include <string_view>

namespace qorn {

inline constexpr int kElementCount = 118;

// Atomic number of a symbol in any case ("c", "CL", "Cl"), 0 when no
// element has it.
int atomic_number(std::string_view symbol);

// The symbol of atomic number z in its usual case ("Cl"); z in 1..118
// (std::out_of_range otherwise).
std::string element_symbol(int z);

// The usual case of a symbol of one or two letters ("CL" -> "Cl"), empty
// when it names no element.
std::string canonical_element(const std::string& symbol);

// Covalent radius in Å of an element by its canonical symbol (Cordero et
// al.), -1 for a symbol that is not one or an element beyond Cm (96).
double covalent_radius(const std::string& element);

// Valence electrons of a neutral atom as extended-Hückel tables count
// them: the s and p electrons beyond the last closed shell, with the d
// electrons of the d block (groups 1 to 12: the group number; groups 13 to
// 18: the group number less 10; He 2).  -1 for the lanthanides and
// actinides La-Yb and Ac-No, whose count depends on the f shell's
// treatment, and for z outside 1..118.
int valence_electrons(int z);

// Atomic mass in amu of element z in 1..86 (H to Rn), -1 otherwise.
double atomic_mass_amu(int z);

}  // namespace qorn
