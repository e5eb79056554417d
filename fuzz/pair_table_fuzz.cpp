// Fuzz target over the pair table's JSON, as qorn-bands and qorn-mobility
// read it (read_coupling_table).  A table read must survive its own
// writer: coupling_table_json of it parses back into an equal table (line
// numbers aside), which catches values the parser lets through but the
// writer cannot state (a NaN, a key it drops).
#include <cstdint>
#include <string>
#include <string_view>

#include "qorn/coupling_table.hpp"
#include "qorn/errors.hpp"
#include "reader_fuzz.h"

namespace {

using namespace qorn;

CouplingTable without_lines(CouplingTable table) {
  for (CouplingTableMolecule& molecule : table.molecules) molecule.line = 0;
  for (CouplingTablePair& pair : table.pairs) pair.line = 0;
  return table;
}

void check_round_trip(const CouplingTable& table) {
  const std::string text = coupling_table_json(table);
  CouplingTable again;
  try {
    again = parse_coupling_table(text, table.source);
  } catch (const InputError& e) {
    fuzz::finding("the written table is refused when read back", std::string(e.what()) + "\n--- written ---\n" + text);
  }
  if (without_lines(again) != without_lines(table))
    fuzz::finding("the written table reads back into another table", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::scratch_file("table.json", text);
  fuzz::expect_value_or_refusal(path, text, [&] { check_round_trip(read_coupling_table(path)); });
  return 0;
}
