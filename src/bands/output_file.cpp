#include "bands/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "qorn/errors.hpp"

namespace qorn::bands {

std::string partial_name(const std::string& path) { return path + ".part"; }

void write_file_atomically(const std::string& path, const std::string& content) {
  const std::string partial = partial_name(path);
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) throw InputError(path + ": cannot write (" + std::strerror(errno) + ")");
    out << content;
    out.close();
    if (!out) {
      std::remove(partial.c_str());
      throw InputError(path + ": writing failed (" + std::strerror(errno) + ")");
    }
  }
  move_into_place(partial, path);
}

void move_into_place(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    std::remove(from.c_str());
    throw InputError(to + ": cannot move the finished file into place (" + reason + ")");
  }
}

}  // namespace qorn::bands
