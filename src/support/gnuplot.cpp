#include "support/gnuplot.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "qorn/errors.hpp"
#include "support/files.h"

namespace qorn::support {

namespace {

std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::optional<std::string> find_gnuplot() {
  if (const char* chosen = std::getenv("QORN_GNUPLOT"))
    return access(chosen, X_OK) == 0 ? std::optional<std::string>(chosen) : std::nullopt;
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/gnuplot";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

PlotPrefix split_plot_prefix(const std::string& prefix) {
  const std::filesystem::path full(prefix);
  return {full.has_parent_path() ? full.parent_path().string() : std::string("."), full.filename().string()};
}

void check_plot_prefix(const std::string& prefix) {
  const PlotPrefix parts = split_plot_prefix(prefix);
  if (parts.stem.empty())
    throw InputError("--plot \"" + prefix + "\": expected a file-name prefix such as out/anthracene");
  if (!std::filesystem::is_directory(parts.folder))
    throw InputError("--plot \"" + prefix + "\": the folder " + parts.folder + " does not exist");
}

std::string gnuplot_quoted(const std::string& text, bool enhanced) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    if (enhanced && (c == '_' || c == '^' || c == '@' || c == '&' || c == '~' || c == '{' || c == '}'))
      out += "\\\\";
    out += c;
  }
  return out + "\"";
}

void run_gnuplot(const std::string& gnuplot, const std::string& folder, const std::string& script,
                 const std::vector<std::pair<std::string, std::string>>& outputs) {
  const std::filesystem::path place(folder);
  // gnuplot runs in the folder; the temporary names are passed without it.
  std::vector<std::string> parts;
  std::string settings;
  for (const auto& [variable, file] : outputs) {
    parts.push_back(temporary_file_beside((place / file).string()));
    settings += (settings.empty() ? "" : "; ") + variable + "='" +
                std::filesystem::path(parts.back()).filename().string() + "'";
  }
  const std::string command = "cd " + shell_quoted(folder) + " && " + shell_quoted(gnuplot) + " -e " +
                              shell_quoted(settings) + " " + shell_quoted(script);
  const int status = std::system(command.c_str());
  if (status != 0) {
    for (const std::string& part : parts) std::filesystem::remove(part);
    throw InputError((place / script).string() + ": gnuplot (" + gnuplot + ") failed with status " +
                     std::to_string(status) + "; the data files and the script are written");
  }
  for (size_t i = 0; i < outputs.size(); ++i) move_into_place(parts[i], (place / outputs[i].second).string());
}

std::string gnuplot_command_line(const std::string& folder, const std::string& script) {
  return "cd " + shell_quoted(folder) + " && gnuplot " + script;
}

}  // namespace qorn::support
