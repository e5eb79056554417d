// Pictures drawn by gnuplot for the commands that make them (qorn-bands,
// qorn-mobility): finding the program, checking a --plot prefix, quoting
// text for a script and running a script to pictures that appear whole or
// not at all.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qorn::support {

// The gnuplot program: $QORN_GNUPLOT when set, else `gnuplot` on the PATH;
// empty when there is none.
std::optional<std::string> find_gnuplot();

// Refuses (qorn::InputError) a --plot prefix without a file name or in a
// folder that does not exist, before anything is computed or written.
void check_plot_prefix(const std::string& prefix);

// The folder of a --plot prefix ("." when it has none) and its file-name
// part.
struct PlotPrefix {
  std::string folder;
  std::string stem;
};
PlotPrefix split_plot_prefix(const std::string& prefix);

// A double-quoted gnuplot string; with `enhanced` the characters of
// enhanced text mode are escaped so they print as written.
std::string gnuplot_quoted(const std::string& text, bool enhanced = false);

// Runs `script` (a file name in `folder`) in `folder`.  Each output is a
// gnuplot variable and the picture file (name in `folder`) it should end
// up as: the script is run with the variable set to a temporary name, and
// the pictures are renamed into place once gnuplot has succeeded.  Throws
// qorn::InputError naming the script when gnuplot fails.
void run_gnuplot(const std::string& gnuplot, const std::string& folder, const std::string& script,
                 const std::vector<std::pair<std::string, std::string>>& outputs);

// How to draw a script by hand, for the note when gnuplot is missing.
std::string gnuplot_command_line(const std::string& folder, const std::string& script);

}  // namespace qorn::support
