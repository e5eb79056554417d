#include "bands/run.h"

#include "bands/analysis.h"
#include "bands/command_line.h"
#include "bands/plots.h"
#include "bands/report.h"
#include "qorn/coupling_table.hpp"
#include "support/command.h"
#include "support/files.h"
#include "support/gnuplot.h"

namespace qorn::bands {

int run_bands(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  return support::run_reporting_failures("qorn-bands", err, [&] {
    const BandsOptions options = parse_command_line(arguments);
    if (options.help) {
      out << usage();
      return support::kExitSuccess;
    }
    if (options.plot) support::check_plot_prefix(*options.plot);
    const CouplingTable table = read_coupling_table(options.input);
    const BandsResult result = analyse(table, options, err);
    if (options.json) support::write_file_atomically(*options.json, json_report(result).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    if (options.plot) write_pictures(result, *options.plot, support::find_gnuplot(), err);
    out << text_report(result);
    return support::kExitSuccess;
  });
}

}  // namespace qorn::bands
