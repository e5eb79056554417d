// A whole run's input files in one byte string, as the fuzz target receives
// it and as the fuzzing regression cases are kept: the deck qorn.dat, then
// the MO files fort.7, fort.8 and fort.9, each part after a line "%%".
// Fewer parts leave the later files missing; a "%%" line after the fourth
// part is content of fort.9.
//
// Also the shape every run-ending diagnostic must have, checked by the fuzz
// target on every input and by the tests of refused input.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace qorn::testing {

// File name -> contents, qorn.dat always present (possibly empty).
std::map<std::string, std::string> split_run_input(std::string_view bytes);

// The inverse for files named as above; a part's missing final end of line
// is supplied, since the separator must start a line.
std::string join_run_input(const std::map<std::string, std::string>& files);

// Why a failed run's standard error does not read as one located
// diagnostic, "" when it does: a last line "qorn: <file>..." naming
// qorn.dat, qorn.out or fort.N, with the line the failure was met on
// (", line N", "after line N", or "the file is empty"), no internal error,
// and no control character that would garble a terminal (text from the
// input is shown escaped).  Warnings written before it are located lines
// of the same shape, "qorn: <file>, line N: warning: ...".
std::string diagnostic_shape_fault(std::string_view diagnostics);

// The same for a successful run's standard error: nothing but such
// warnings, "" when it holds none.
std::string warnings_shape_fault(std::string_view warnings);

}  // namespace qorn::testing
