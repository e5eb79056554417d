#include "bands/run.h"

#include "bands/command_line.h"
#include "bands/plots.h"
#include "bands/report.h"
#include "qorn/coupling_table.hpp"
#include "support/command.h"
#include "support/files.h"
#include "support/gnuplot.h"

namespace qorn::bands {

int run_bands(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  return support::run_command("qorn-bands", arguments, out, err, parse_command_line, usage(), [&](const BandsCommand& command) {
    if (command.plot) support::check_plot_prefix(*command.plot);
    const CouplingTable table = read_coupling_table(command.input);
    const BandsResult result = analyse_bands(table, command.options, err);
    if (command.json) support::write_file_atomically(*command.json, json_report(result).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    if (command.plot) write_pictures(result, *command.plot, support::find_gnuplot(), err);
    out << text_report(result);
    return support::kExitSuccess;
  });
}

}  // namespace qorn::bands
