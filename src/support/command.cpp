#include "support/command.h"

#include <exception>

#include "support/options.h"

namespace qorn::support {

int run_reporting_failures(std::string_view command, std::ostream& err, const std::function<int()>& body) {
  try {
    return body();
  } catch (const UsageError& e) {
    err << command << ": " << e.what() << '\n';
    return kExitUsage;
  } catch (const std::exception& e) {
    err << command << ": " << e.what() << '\n';
    return kExitFailure;
  }
}

}  // namespace qorn::support
