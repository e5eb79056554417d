#include "input/deck_error.h"

namespace qorn {

void deck_error(const fio::Unit& file, int line, const std::string& what) {
  throw fio::Failure(file.name() + ", line " + std::to_string(line) + ": " + what);
}

void deck_error(const fio::Unit& file, const std::string& what) {
  deck_error(file, file.line_number(), what);
}

}  // namespace qorn
