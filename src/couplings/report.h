// What qorn-crystal writes of a run: the text report and the summary lines
// of a folder run (CSV).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "qorn/crystal_couplings.hpp"
#include "qorn/disorder.hpp"

namespace qorn::couplings {

// With `disorder`, σ of t_eff and ħω̄ beside each t_eff, in meV.
std::string format_report(const CrystalCouplings& run, const CrystalDisorder* disorder = nullptr);

// What the report header says of the file read: "CIF, data_5000168",
// "PDB, 1ABC", "POSCAR, anthracene".
std::string structure_title(const Crystal& crystal);

// The summary line of a structure: the largest |t_eff| of each orbital and its class.
std::vector<std::string> summary_header(const std::vector<std::string>& orbital_names);
std::vector<std::string> summary_row(const std::string& structure, const CrystalCouplings& run);
std::vector<std::string> failed_row(const std::string& structure, const std::string& message,
                                    std::size_t orbital_count);
std::string csv_line(const std::vector<std::string>& fields);

}  // namespace qorn::couplings
