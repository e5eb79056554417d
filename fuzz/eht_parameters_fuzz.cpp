// Fuzz target over the extended-Hückel parameter file (--parameters FILE of
// qorn-eht and qorn-crystal): the bytes as one file over the built-in
// table, read as the commands read it (eht_parameters_with, and
// parameter_origins for their reports).
#include <cstdint>
#include <string>
#include <string_view>

#include "eht/parameters.h"
#include "qorn/eht.hpp"
#include "reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string path = qorn::fuzz::scratch_file("parameters.txt", text);
  qorn::fuzz::expect_value_or_refusal(path, text, [&] {
    qorn::eht_parameters_with({path});
    qorn::eht::parameter_origins({path});
  });
  return 0;
}
