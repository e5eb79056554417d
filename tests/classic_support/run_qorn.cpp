#include "classic_support/run_qorn.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace qorn::testing {

namespace {

std::filesystem::path make_scratch_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qorn-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

RunResult run_qorn(const std::map<std::string, std::string>& files) {
  RunResult result;
  const std::filesystem::path dir = make_scratch_dir();
  for (const auto& [name, contents] : files) {
    std::ofstream(dir / name, std::ios::binary) << contents;
  }
  const std::string command = "cd '" + dir.string() + "' && '" QORN_BINARY "' </dev/null 2>stderr.txt";
  const int status = std::system(command.c_str());
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.diagnostics = read_file(dir / "stderr.txt");
  std::filesystem::remove(dir / "stderr.txt");
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    result.files[entry.path().filename().string()] = read_file(entry.path());
  }
  if (result.files.count("qorn.out")) result.report = result.files["qorn.out"];
  std::filesystem::remove_all(dir);
  return result;
}

std::string without_times(const std::string& report) {
  static const std::regex kTime("C-TIME=.{10}");
  return std::regex_replace(report, kTime, "C-TIME=");
}

}  // namespace qorn::testing
