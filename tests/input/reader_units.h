// Units for deck-reader tests: a deck on unit 5 and MO files on their own
// units, all read from strings, and the report (unit 6) and any other
// output unit captured in strings.
#pragma once

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "fio/record_io.h"
#include "state/job_state.h"

namespace qorn::testing {

class ReaderUnits {
  // Declared before the table, whose units flush into these on destruction.
  std::map<int, std::unique_ptr<std::ostringstream>> outputs_;

 public:
  explicit ReaderUnits(const std::string& deck) {
    add_input(5, "qorn.dat", deck);
    add_output(6, "qorn.out");
  }

  void add_input(int number, const std::string& name, const std::string& text) {
    units.attach(number,
                 std::make_unique<fio::Unit>(name, std::make_unique<std::istringstream>(text)));
  }
  void add_mo_file(int number, const std::string& text) {
    add_input(number, "fort." + std::to_string(number), text);
  }
  void add_output(int number, const std::string& name) {
    auto& stream = outputs_[number];
    stream = std::make_unique<std::ostringstream>();
    units.attach(number, std::make_unique<fio::Unit>(name, *stream));
  }
  std::string output(int number) const { return outputs_.at(number)->str(); }
  std::string report() const { return output(6); }

  // The next line the unit would read, "" at its end.
  std::string next_line(int number) {
    std::string line;
    return units.for_reading(number).next_line(line) ? line : "";
  }

  fio::UnitTable units;
};

// A job state with the unit line of a blank deck: LIN 5, LOUT 6, LFIN 6.
inline std::unique_ptr<JobState> fresh_state() {
  auto js = std::make_unique<JobState>();
  js->inout = {5, 6, 6};
  return js;
}

}  // namespace qorn::testing
