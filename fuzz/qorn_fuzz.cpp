// Whole-program fuzz target: each input is a deck and up to three MO files
// (split as tests/classic_support/run_input.h describes), written into a scratch
// directory of this process and run there as a user would run the program.
// Besides the sanitizers and the job state's index checks, every run must
// end either with status 0 and nothing on standard error but located
// warnings, or with the failure status and one diagnostic naming the file
// and the line.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/program.h"
#include "classic_support/run_input.h"

namespace {

namespace fs = std::filesystem;

fs::path& scratch() {
  static fs::path dir;
  return dir;
}

void remove_scratch() {
  std::error_code ignored;
  fs::current_path(fs::temp_directory_path(), ignored);
  fs::remove_all(scratch(), ignored);
}

// Files a previous input left (the report, fort.N written by the run).
void empty_scratch() {
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch())) {
    fs::remove_all(entry.path());
  }
}

[[noreturn]] void finding(const std::string& what, const std::string& diagnostics) {
  std::fprintf(stderr, "qorn_fuzz: %s\n--- standard error of the run ---\n%s---\n", what.c_str(),
               diagnostics.c_str());
  std::abort();
}

// The run needs the scratch directory as its working directory, so paths
// on the command line (corpus directories, -artifact_prefix=, -dict=, ...)
// are made absolute before libFuzzer reads them.
void make_paths_absolute(int& argc, char**& argv) {
  static std::vector<std::string> args;
  static std::vector<char*> pointers;
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    const size_t equals = arg.find('=');
    if (i > 0 && arg[0] != '-') {
      arg = fs::absolute(arg).string();
    } else if (equals != std::string::npos && equals + 1 < arg.size()) {
      const std::string flag = arg.substr(0, equals);
      static const char* const kPathFlags[] = {"-artifact_prefix", "-exact_artifact_path", "-dict",
                                               "-merge_control_file", "-features_dir",
                                               "-mutation_graph_file", "-seed_inputs"};
      for (const char* path_flag : kPathFlags) {
        if (flag == path_flag && arg[equals + 1] != '/') {
          // A prefix keeps its trailing slash: fs::absolute would too.
          arg = flag + "=" + (fs::current_path() / arg.substr(equals + 1)).string();
        }
      }
    }
    args.push_back(arg);
  }
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  argv = pointers.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  make_paths_absolute(*argc, *argv);
  std::string pattern = (fs::temp_directory_path() / "qorn-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("qorn_fuzz: mkdtemp");
    std::abort();
  }
  scratch() = pattern;
  fs::current_path(scratch());
  std::atexit(remove_scratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  empty_scratch();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const auto& [name, contents] : qorn::testing::split_run_input(bytes)) {
    std::ofstream(name, std::ios::binary) << contents;
  }

  std::ostringstream diagnostics;
  std::streambuf* const standard_error = std::cerr.rdbuf(diagnostics.rdbuf());
  const int status = qorn::run_program();
  std::cerr.rdbuf(standard_error);

  const std::string text = diagnostics.str();
  if (status == qorn::kExitSuccess) {
    if (const std::string fault = qorn::testing::warnings_shape_fault(text); !fault.empty())
      finding("a successful run wrote to standard error " + fault, text);
  } else if (status == qorn::kExitFailure) {
    if (const std::string fault = qorn::testing::diagnostic_shape_fault(text); !fault.empty())
      finding("the diagnostic of a failed run has " + fault, text);
  } else {
    finding("exit status " + std::to_string(status), text);
  }
  return 0;
}
