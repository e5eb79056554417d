#include "run_tool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qorn::testing {

namespace {

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Single quotes for the shell, with any single quote inside closed and reopened.
std::string shell_word(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

ToolRun run_tool(const std::string& binary, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& files) {
  std::string pattern = (std::filesystem::temp_directory_path() / "qorn-eht-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  const std::filesystem::path dir = pattern;
  for (const auto& [name, text] : files) std::ofstream(dir / name, std::ios::binary) << text;
  std::string command = "cd " + shell_word(dir.string()) + " && " + shell_word(binary);
  for (const std::string& a : arguments) command += " " + shell_word(a);
  command += " </dev/null >../" + dir.filename().string() + ".out 2>../" + dir.filename().string() + ".err";
  const int status = std::system(command.c_str());
  ToolRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  const std::filesystem::path out = dir.parent_path() / (dir.filename().string() + ".out");
  const std::filesystem::path err = dir.parent_path() / (dir.filename().string() + ".err");
  run.out = contents(out);
  run.err = contents(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string name = std::filesystem::relative(entry.path(), dir).string();
    if (entry.is_directory()) run.files[name + "/"] = "";
    else run.files[name] = contents(entry.path());
  }
  std::filesystem::remove_all(dir);
  return run;
}

}  // namespace qorn::testing
