#include "driver/program.h"

#include <ctime>
#include <iostream>
#include <memory>
#include <string>

#include "geometry/basis.h"
#include "input/aread.h"
#include "input/deck_error.h"
#include "interaction/calcsh.h"
#include "report/echo.h"
#include "state/deck_conventions.h"

namespace qorn {

namespace {

// Process CPU time used so far, in seconds.
float cpu_seconds() {
  return static_cast<float>(std::clock()) / static_cast<float>(CLOCKS_PER_SEC);
}

int corrected_unit(int unit, int fallback) {
  return (unit <= 0 || unit > kLargestUnit) ? fallback : unit;
}

std::string unit_line_conflict(const Inout& io) {
  const std::string inputs = "(the deck is unit " + std::to_string(kDeckUnit) +
                             ", the job records unit LIN=" + std::to_string(io.LIN) + ")";
  if (io.LIN == kReportUnit)
    return "LIN=" + std::to_string(kReportUnit) +
           " would read the job records from the report qorn.out being written";
  if (io.LFIN == kDeckUnit || io.LFIN == io.LIN)
    return "LFIN=" + std::to_string(io.LFIN) + " would write the report over an input file " + inputs;
  if (io.LOUT <= kLastListingUnit && (io.LOUT == kDeckUnit || io.LOUT == io.LIN))
    return "LOUT=" + std::to_string(io.LOUT) +
           " would write the coordinate listings over an input file " + inputs;
  return {};
}

// Ends a failed run: what was written stays on disk, the diagnostic goes to
// standard error.
int fail(fio::UnitTable& units, const std::string& diagnostic) {
  try {
    units.flush_all();
  } catch (const fio::Failure& also) {
    std::cerr << "qorn: " << also.what() << '\n';
  }
  std::cerr << "qorn: " << diagnostic << '\n';
  return kExitFailure;
}

}  // namespace

void read_unit_line(Inout& io, fio::UnitTable& units) {
  static const fio::Format kUnitLine{"(3I4)"};
  read_record(units.for_reading(kDeckUnit), kUnitLine, {&io.LIN, &io.LOUT, &io.LFIN},
              "the unit line (LIN, LOUT, LFIN)");
  io.LIN = corrected_unit(io.LIN, kDefaultInputUnit);
  io.LOUT = corrected_unit(io.LOUT, kDefaultOutputUnit);
  io.LFIN = corrected_unit(io.LFIN, kDefaultOutputUnit);
  if (const std::string conflict = unit_line_conflict(io); !conflict.empty()) {
    throw fio::Failure(units.for_reading(kDeckUnit).name() + ", line " +
                       std::to_string(kUnitLineNumber) + ": unit line refused: " + conflict);
  }
}

void run_jobs(JobState& js, fio::UnitTable& units) {
  static const fio::Format kEndOfInitialization{"(//,' END OF INITIALIZATION C-TIME=',F10.5)"};
  static const fio::Format kBeginning{"(////,' ***** BEGINING ',47('**'))"};
  static const fio::Format kEndOfJob{"(1H0,'END OF ONE JOB  C-TIME=',F10.5)"};
  static const fio::Format kContinuation{"(3I4)"};

  int continuation = 0;
  int job = 0;
  do {
    ++job;
    for (const std::string& warning : aread(js, units)) std::cerr << "qorn: " << warning << '\n';
    begin(js, units);
    awrite(js, units);
    fio::write(units, kReportUnit, kEndOfInitialization, {cpu_seconds()});
    fio::write(units, kReportUnit, kBeginning, {});
    calcsh(js, units);
    fio::write(units, kReportUnit, kEndOfJob, {cpu_seconds()});
    read_record(units.for_reading(kDeckUnit), kContinuation, {&continuation},
                "the continuation line after job " + std::to_string(job));
  } while (continuation > kContinueAbove);
}

int run_program() {
  // One job state for the whole run, zero at start, never cleared.
  auto js = std::make_unique<JobState>();
  fio::UnitTable units;
  try {
    units.open_input(kDeckUnit, "qorn.dat");
    units.open_output(kReportUnit, "qorn.out");
    read_unit_line(js->inout, units);
    run_jobs(*js, units);
    units.flush_all();
  } catch (const fio::Failure& failure) {
    return fail(units, failure.what());
  } catch (const std::exception& error) {
    return fail(units, std::string("internal error: ") + error.what());
  }
  return kExitSuccess;
}

}  // namespace qorn
