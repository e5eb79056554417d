// The xtb library's C interface as this folder calls it: owned handles,
// its errors turned into qorn::InputError, the one lock over its
// module-level state and its thread settings.  Internal to src/xtb.
#pragma once

#include <cctype>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include <dlfcn.h>
#include <xtb.h>

#include "qorn/elements.hpp"
#include "qorn/errors.hpp"
#include "qorn/molecule.hpp"
#include "qorn/xtb.hpp"

namespace qorn::xtb_library {

// The atomic numbers of a molecule's atoms, each an element `method`
// covers (H to Rn).  Throws qorn::InputError naming the atom otherwise.
inline std::vector<int> atomic_numbers(const Molecule& molecule, const std::string& method) {
  std::vector<int> z;
  for (std::size_t i = 0; i < molecule.atoms.size(); ++i) {
    const std::string& symbol = molecule.atoms[i].element;
    const int number = atomic_number(symbol);
    if (number < 1) throw InputError("atom " + std::to_string(i + 1) + ": '" + symbol + "' names no element");
    if (number > kXtbMaxAtomicNumber)
      throw InputError("atom " + std::to_string(i + 1) + ": element " + symbol + " (Z " + std::to_string(number) +
                       "): " + method + " covers H to Rn (Z 1-86)");
    z.push_back(number);
  }
  return z;
}

// Every handle of the library, deleted with its own function.
template <class Handle, void (*Delete)(Handle*)>
struct HandleDeleter {
  void operator()(Handle handle) const {
    if (handle) Delete(&handle);
  }
};
template <class Handle, void (*Delete)(Handle*)>
using Owned = std::unique_ptr<std::remove_pointer_t<Handle>, HandleDeleter<Handle, Delete>>;
using Environment = Owned<xtb_TEnvironment, xtb_delEnvironment>;
using XtbMolecule = Owned<xtb_TMolecule, xtb_delMolecule>;
using Calculator = Owned<xtb_TCalculator, xtb_delCalculator>;
using Results = Owned<xtb_TResults, xtb_delResults>;

// xtb records an error in the environment; one check after each step
// turns it into an InputError with the library's message.
inline void check(xtb_TEnvironment env, const std::string& step) {
  if (!xtb_checkEnvironment(env)) return;
  char buffer[2048] = {};
  const int size = int(sizeof buffer);
  xtb_getError(env, buffer, &size);
  std::string message(buffer);
  while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back()))) message.pop_back();
  for (char& c : message)
    if (c == '\n') c = ';';
  throw InputError("xtb: " + step + " failed: " + message);
}

// The library keeps module-level state of its own: one calculation at a
// time.  Held for the whole of every calculation (defined in single_point.cpp).
std::mutex& library_lock();

// The library's OpenMP regions and its BLAS (OpenBLAS) run on one thread,
// the caller's settings put back afterwards.  For molecules of tens of
// atoms threads gain little, and on a busy machine their waiting costs
// several times the work (an anthracene dimer coupling 0.14 s on one
// thread, 0.9-1.7 s on two with both cores loaded; docs/xtb.md).  The
// controls are looked up by name in the runtimes the library loaded, so
// that this code needs neither OpenMP nor a particular BLAS; a runtime
// that is not there is left alone.
class ThreadCount {
 public:
  ThreadCount(const char* get, const char* set)
      : get_(reinterpret_cast<Get>(::dlsym(RTLD_DEFAULT, get))),
        set_(reinterpret_cast<Set>(::dlsym(RTLD_DEFAULT, set))) {
    if (get_ && set_) {
      saved_ = get_();
      set_(1);
    }
  }
  ~ThreadCount() {
    if (get_ && set_) set_(saved_);
  }
  ThreadCount(const ThreadCount&) = delete;
  ThreadCount& operator=(const ThreadCount&) = delete;

 private:
  using Get = int (*)();
  using Set = void (*)(int);
  Get get_;
  Set set_;
  int saved_ = 1;
};

}  // namespace qorn::xtb_library
