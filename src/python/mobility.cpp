// qorn.mobility: the charge-carrier mobility tensor of a pair table, as
// qorn-mobility computes it.  The options are the command's, read by its own
// parser, so that their names, defaults and checks are one.
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "mobility/command_line.h"
#include "mobility/report.h"
#include "python/bindings.h"
#include "qorn/coupling_table.hpp"
#include "qorn/errors.hpp"
#include "qorn/mobility.hpp"
#include "support/options.h"

namespace qorn::python {

void add_mobility(py::module_& module) {
  module.def(
      "mobility_document",
      [](const CouplingTable& table, const std::vector<std::string>& options) {
        std::vector<std::string> arguments{table.source.empty() ? std::string("pair table") : table.source};
        arguments.insert(arguments.end(), options.begin(), options.end());
        mobility::MobilityCommand command;
        try {
          command = mobility::parse_command_line(arguments);
        } catch (const support::UsageError& e) {
          throw InputError(e.what());
        }
        MobilityResult result;
        {
          py::gil_scoped_release unlocked;
          result = carrier_mobility(table, command.options);
        }
        return mobility::json_report(result).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      },
      py::arg("table"), py::arg("options"),
      "the JSON document qorn-mobility --json writes for the table under the command's options (a list of "
      "words such as [\"--orbital\", \"LUMO\", \"--lambda\", \"0.2\"])");
}

}  // namespace qorn::python
