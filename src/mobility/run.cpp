#include "mobility/run.h"

#include "mobility/command_line.h"
#include "mobility/plot.h"
#include "mobility/report.h"
#include "qorn/coupling_table.hpp"
#include "support/command.h"
#include "support/files.h"
#include "support/gnuplot.h"

namespace qorn::mobility {

int run_mobility(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  return support::run_command(
      "qorn-mobility", arguments, out, err, parse_command_line, usage(), [&](const MobilityCommand& command) {
        if (command.plot) support::check_plot_prefix(*command.plot);
        const MobilityResult result = carrier_mobility(read_coupling_table(command.input), command.options);
        for (const std::string& warning : result.warnings) err << "qorn-mobility: warning: " << warning << "\n";
        if (command.json) support::write_file_atomically(*command.json, json_report(result).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
        if (command.plot) write_mobility_plot(result, *command.plot, support::find_gnuplot(), err);
        out << text_report(result);
        return support::kExitSuccess;
      });
}

}  // namespace qorn::mobility
