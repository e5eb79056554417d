// The names of the xTB methods, with or without the library.
#include <algorithm>
#include <cctype>

#include "qorn/errors.hpp"
#include "qorn/xtb.hpp"

namespace qorn {

std::string xtb_method_name(XtbMethod method) { return method == XtbMethod::gfn1 ? "GFN1-xTB" : "GFN2-xTB"; }

XtbMethod parse_xtb_method(const std::string& text) {
  std::string word = text;
  std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (word == "gfn1-xtb" || word == "gfn1") return XtbMethod::gfn1;
  if (word == "gfn2-xtb" || word == "gfn2") return XtbMethod::gfn2;
  throw InputError("xTB method '" + text + "': expected gfn1-xtb or gfn2-xtb");
}

}  // namespace qorn
