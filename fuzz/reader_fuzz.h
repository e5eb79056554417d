// What the fuzz targets of the toolkit's readers share: a scratch folder
// for the files they read, and the contract every reader states for what
// it gives back.  A reader either returns a value or throws qorn::InputError
// (qorn::FileError among them) whose message starts with the file's path,
// names a line of the file where it names one, and stays one short line.
// Anything else (another exception, a message of another shape) is a
// finding: the target aborts and libFuzzer keeps the input.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qorn::fuzz {

// The file names qorn_fuzz_structure picks by its input's first byte (its
// value modulo their number): one of every format, and one that names none.
inline constexpr const char* kStructureNames[] = {"structure",      "structure.cif",    "structure.pdb", "structure.ent",
                                                  "structure.vasp", "structure.poscar", "POSCAR",        "CONTCAR"};

// The commands qorn_fuzz_options picks the same way.
inline constexpr const char* kOptionCommands[] = {"qorn-eht", "qorn-crystal", "qorn-bands", "qorn-mobility"};

// Writes `bytes` to the file `name` in this process's scratch folder (made
// on first use, removed at exit) and returns its path.
std::string scratch_file(const std::string& name, std::string_view bytes);

// Removes the file at `path` (one scratch_file made).
void remove_scratch_file(const std::string& path);

// Reports a broken contract on standard error, with the message that broke
// it, and aborts.
[[noreturn]] void finding(const std::string& what, std::string_view message);

// The shape fault of a reader's refusal of the file `path` holding `text`,
// empty when there is none: the message must begin with the path followed
// by ':' or ',', name after it (as "line N") a line from 1 to one past the
// file's last, hold no newline and stay under kMaxDiagnosticBytes.
std::string refusal_fault(std::string_view message, const std::string& path, std::string_view text);

// A diagnostic is one short line whatever the input (what
// tests/support/malformed_input_test.cpp asks of the commands, whose
// prefix "qorn-mobility: " and newline count there too, within 600 bytes).
inline constexpr std::size_t kMaxDiagnosticBytes = 580;

// Runs `read` on the file `path` holding `text`.  A qorn::InputError must
// pass refusal_fault; any other exception is a finding.
void expect_value_or_refusal(const std::string& path, std::string_view text, const std::function<void()>& read);

}  // namespace qorn::fuzz
