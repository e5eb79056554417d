// Runs a deck's jobs in memory, as the driver runs them but without files
// and without the driver's own job lines (which carry processor times):
// the deck on unit 5, the MO files on their units, the report collected
// from unit 6.  For decks that keep LFIN and LOUT at 6 (or LOUT above 90).
//
// Header-only: it calls the whole program (reader, geometry, echo and
// interaction pass), which test programs outside tests/e2e and the
// benchmarks link only when they use it.
#pragma once

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "driver/program.h"
#include "fio/record_io.h"
#include "geometry/basis.h"
#include "input/aread.h"
#include "interaction/calcsh.h"
#include "report/echo.h"
#include "state/deck_conventions.h"
#include "state/job_state.h"

namespace qorn::testing {

// Attaches the files (name "qorn.dat" or "fort.N" -> contents) as input
// units 5 and N, and unit 6 to `report`.
inline void attach_in_memory(fio::UnitTable& units,
                             const std::map<std::string, std::string>& files,
                             std::ostream& report) {
  for (const auto& [name, contents] : files) {
    const int number = name == "qorn.dat" ? kDeckUnit : std::stoi(name.substr(name.find('.') + 1));
    auto text = std::make_unique<std::istringstream>(contents);
    units.attach(number, std::make_unique<fio::Unit>(name, std::move(text)));
  }
  units.attach(kReportUnit, std::make_unique<fio::Unit>("qorn.out", report));
}

// A job state as the driver starts it: zero.
inline std::unique_ptr<JobState> fresh_job_state() { return std::make_unique<JobState>(); }

// Runs the whole deck with every interaction pass evaluated as
// `evaluation`, the report going to `report`.
inline void run_deck_in_memory(const std::map<std::string, std::string>& files,
                               PairEvaluation evaluation, std::ostream& report) {
  static const fio::Format kContinuation{"(3I4)"};

  fio::UnitTable units;
  attach_in_memory(units, files, report);
  const std::unique_ptr<JobState> js = fresh_job_state();
  read_unit_line(js->inout, units);
  int continuation = 0;
  do {
    aread(*js, units);
    begin(*js, units);
    awrite(*js, units);
    calcsh(*js, units, evaluation);
    fio::read(units, kDeckUnit, kContinuation, {&continuation});
  } while (continuation > kContinueAbove);
  units.flush_all();
}

inline std::string report_in_memory(const std::map<std::string, std::string>& files,
                                    PairEvaluation evaluation) {
  std::ostringstream report;
  run_deck_in_memory(files, evaluation, report);
  return report.str();
}

}  // namespace qorn::testing
