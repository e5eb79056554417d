#include "bands/run.h"

#include "bands/analysis.h"
#include "bands/command_line.h"
#include "bands/output_file.h"
#include "bands/plots.h"
#include "bands/report.h"
#include "qorn/errors.hpp"
#include "qorn/coupling_table.hpp"

namespace qorn::bands {

int run_bands(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  try {
    const BandsOptions options = parse_command_line(arguments);
    if (options.help) {
      out << usage();
      return kExitSuccess;
    }
    if (options.plot) check_plot_prefix(*options.plot);
    const CouplingTable table = read_coupling_table(options.input);
    const BandsResult result = analyse(table, options, err);
    if (options.json) write_file_atomically(*options.json, json_report(result).dump(1) + "\n");
    if (options.plot) write_pictures(result, *options.plot, find_gnuplot(), err);
    out << text_report(result);
    return kExitSuccess;
  } catch (const InputError& e) {
    err << "qorn-bands: " << e.what() << '\n';
  } catch (const std::exception& e) {
    err << "qorn-bands: " << e.what() << '\n';
  }
  return kExitFailure;
}

}  // namespace qorn::bands
