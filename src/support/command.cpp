#include "support/command.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <iostream>
#include <system_error>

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

int with_standard_output_checked(std::string_view command, int status) {
  // The stream and stdio's buffer under it (the streams are synchronised
  // with stdio): flushed and closed, the system's reason where one is left,
  // else EIO (the failed write may lie long before).
  errno = 0;
  std::cout.flush();
  const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout) && !std::cout.fail();
  int error = flushed ? 0 : (errno != 0 ? errno : EIO);
  errno = 0;
  if (std::fclose(stdout) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  if (error == 0) return status;
  std::cerr << command << ": cannot write the standard output (" << std::generic_category().message(error) << ")\n";
  return kExitFailure;
}

}  // namespace qorn::support
