#include "eht/output.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "support/text.h"

namespace qorn::eht {

namespace {

std::string formula_name(const EhtOptions& options) {
  return support::format("%s Wolfsberg-Helmholz formula, K = %.4g", options.weighted ? "weighted" : "plain", options.k);
}

// JSON in the layout of nlohmann::json's dump(1): one space of indent per
// level, `"key": value`, an empty array as `[]`.  The document is about
// 2 n^2 reals and a few hundred other values; they go into the text
// directly, with no tree of JSON values in between, and the text to the
// sink a piece of about kPiece characters at a time: the pages of a buffer
// for the whole document (0.5 MB for a hundred functions) would cost more
// to fault in than the rest of the writing.
class JsonWriter {
 public:
  explicit JsonWriter(const std::function<void(std::string_view)>& sink) : sink_(sink) {
    out_.reserve(2 * kPiece);
  }

  // The end of the document: its last line and the rest of the text.
  void finish() {
    out_ += '\n';
    sink_(out_);
    out_.clear();
  }

  void open(char bracket) {
    next();
    out_ += bracket;
    ++depth_;
    first_ = true;
  }
  void close(char bracket) {
    --depth_;
    if (!first_) new_line();
    out_ += bracket;
    first_ = false;
    pass_on();
  }
  void key(std::string_view name) {
    next();
    quoted(name);
    out_ += ": ";
    after_key_ = true;
  }
  void string(const std::string& value) {
    next();
    quoted(value);
  }
  void integer(long value) {
    next();
    char text[24];
    out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
  }
  void null() {
    next();
    out_ += "null";
  }
  // A real as nlohmann::json writes it: null for a NaN or an infinity, else
  // the Grisu2 routine its dump() calls (".0" after a whole number).
  void real(double value) {
    next();
    if (!std::isfinite(value)) {
      out_ += "null";
      return;
    }
    char text[64];
    out_.append(text, nlohmann::detail::to_chars(text, text + sizeof text, value));
  }
  void reals(const std::vector<double>& values) {
    open('[');
    for (double v : values) real(v);
    close(']');
  }

  // A matrix as an array of rows.  Its reals are the shortest text that
  // reads back as the same double (std::to_chars, ".0" after a whole
  // number).  An element below the diagonal equal to its transpose, bit for
  // bit, takes the text already made for that one: the overlap matrix is
  // symmetric.  Each row is put together in a buffer of its own and
  // appended whole.
  void matrix(const Matrix<double>& m) {
    const bool square = m.rows == m.cols;
    // The texts above the diagonal, row by row, and where each starts.
    const std::size_t above = square ? m.rows * (m.rows - std::min<std::size_t>(m.rows, 1)) / 2 : 0;
    std::string upper;
    std::vector<std::size_t> upper_start;
    upper.reserve(above * kTypicalReal);
    upper_start.reserve(above);
    const auto upper_index = [&](std::size_t row, std::size_t col) {
      return row * m.cols - row * (row + 1) / 2 + (col - row - 1);
    };
    open('[');
    // ",\n" and the indent of an element, copied whole (a fixed size) and
    // the cursor moved on by its length.
    char separator[kSeparatorRoom];
    const std::size_t separator_length = 2 + static_cast<std::size_t>(depth_) + 1;
    assert(separator_length < kSeparatorRoom);
    std::fill_n(separator, kSeparatorRoom, ' ');
    separator[0] = ',';
    separator[1] = '\n';
    std::vector<char> row(m.cols * (kLongestReal + separator_length) + kSeparatorRoom);
    for (std::size_t i = 0; i < m.rows; ++i) {
      open('[');
      char* p = row.data();
      for (std::size_t k = 0; k < m.cols; ++k) {
        const std::size_t skip = k == 0 ? 1 : 0;  // no comma before the first
        std::memcpy(p, separator + skip, kSeparatorRoom - 1);
        p += separator_length - skip;
        const std::size_t at = i * m.cols + k;
        const std::size_t mirror = k * m.cols + i;
        char* const text = p;
        if (square && k < i &&
            std::bit_cast<std::uint64_t>(m.data[at]) == std::bit_cast<std::uint64_t>(m.data[mirror])) {
          const std::size_t u = upper_index(k, i);
          const std::size_t end = u + 1 < upper_start.size() ? upper_start[u + 1] : upper.size();
          p = std::copy_n(upper.data() + upper_start[u], end - upper_start[u], p);
        } else {
          p = shortest_real(p, m.data[at]);
        }
        if (square && k > i) {
          upper_start.push_back(upper.size());
          upper.append(text, p);
        }
      }
      out_.append(row.data(), p);
      first_ = m.cols == 0;
      close(']');
    }
    close(']');
  }

 private:
  void new_line() {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(depth_), ' ');
  }
  // Before a value: the separator from the one before it, unless it
  // follows its key.
  void next() {
    if (after_key_) {
      after_key_ = false;
      return;
    }
    if (!first_) out_ += ',';
    first_ = false;
    if (depth_ > 0) new_line();
  }
  // Text of printable ASCII without quotes or backslashes as it is; any
  // other through nlohmann::json, for its escapes; a byte that is not
  // UTF-8 (a Latin-1 comment or file name) becomes U+FFFD, as in every
  // JSON the toolkit writes.
  void quoted(std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(),
                                   [](char c) { return c >= ' ' && c <= '~' && c != '"' && c != '\\'; });
    if (plain) {
      out_ += '"';
      out_ += text;
      out_ += '"';
    } else {
      out_ += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
  }
  // The longest shortest text of a double, "-2.2250738585072014e-308",
  // and ".0".
  static constexpr std::size_t kLongestReal = 26;
  static constexpr std::size_t kSeparatorRoom = 16;
  static char* shortest_real(char* text, double value) {
    if (!std::isfinite(value)) return std::copy_n("null", 4, text);
    char* const end = std::to_chars(text, text + kLongestReal, value).ptr;
    if (std::all_of(text, end, [](char c) { return c == '-' || (c >= '0' && c <= '9'); })) {
      *end = '.';
      end[1] = '0';
      return end + 2;
    }
    return end;
  }

  // Hands the text so far to the sink once it holds a piece's worth.
  void pass_on() {
    if (out_.size() < kPiece) return;
    sink_(out_);
    out_.clear();
  }

  static constexpr std::size_t kPiece = 1 << 16;
  // The length of most reals' text, enough for the texts above a diagonal
  // not to move.
  static constexpr std::size_t kTypicalReal = 24;

  const std::function<void(std::string_view)>& sink_;
  std::string out_;
  int depth_ = 0;
  bool first_ = true;
  bool after_key_ = true;  // the document itself follows no separator
};

}  // namespace

std::string report_text(const EhtRunDescription& run, const EhtResult& result, const MullikenPopulations& populations) {
  const Frontier f = frontier(result);
  const std::vector<BasisFunction> functions = basis_functions(result.basis);
  std::string out;
  out += "Extended-Hückel MOs of " + run.input + (run.comment.empty() ? "" : " (" + run.comment + ")") + "\n";
  out += support::format("  %zu atoms, %zu basis functions, %g electrons (charge %+d)\n", result.molecule.atoms.size(),
                   result.basis.size(), result.electrons, result.charge);
  out += "  H_ij: " + formula_name(run.options) + "\n";
  out += std::isinf(run.options.cutoff_bohr)
             ? std::string("  overlaps: every atom pair\n")
             : support::format("  overlaps: atom pairs beyond %g bohr left out\n", static_cast<double>(run.options.cutoff_bohr));
  out += "  parameters: ";
  for (std::size_t i = 0; i < run.parameters.size(); ++i) out += (i ? ", then " : "") + run.parameters[i];
  out += "\n\nLevels (eV)\n     MO        level  occupation\n";
  for (std::size_t i = 0; i < result.levels.size(); ++i) {
    const int k = static_cast<int>(i);
    std::string mark;
    if (k == f.homo) mark += "  HOMO";
    if (k == f.lumo) mark += "  LUMO";
    for (int s : f.somo)
      if (s == k) mark += "  SOMO";
    out += support::format("  %5zu  %11.5f  %10.4f", i + 1, result.levels[i], result.occupations[i]) + mark + "\n";
  }
  out += "\n";
  if (f.homo >= 0)
    out += support::format("HOMO  MO %d  %11.5f eV\n", f.homo + 1, result.levels[static_cast<std::size_t>(f.homo)]);
  if (f.lumo >= 0)
    out += support::format("LUMO  MO %d  %11.5f eV\n", f.lumo + 1, result.levels[static_cast<std::size_t>(f.lumo)]);
  for (int s : f.somo)
    out += support::format("SOMO  MO %d  %11.5f eV, %.4f electrons\n", s + 1, result.levels[static_cast<std::size_t>(s)],
                     result.occupations[static_cast<std::size_t>(s)]);
  if (f.gap) out += support::format("gap   %.5f eV (LUMO - HOMO)\n", *f.gap);
  else if (!f.somo.empty()) out += "gap   none: open shell (a partly filled level)\n";

  out += "\nMulliken atomic populations and charges (e)\n   atom  element  population     charge\n";
  for (std::size_t a = 0; a < result.molecule.atoms.size(); ++a) {
    out += support::format("  %5zu  %-7s  %10.4f  %+9.4f\n", a + 1, result.molecule.atoms[a].element.c_str(),
                     populations.atoms[a], populations.charges[a]);
  }
  out += "\nMulliken gross populations of the basis functions (e)\n  function   atom  orbital     H_ii (eV)  population\n";
  for (std::size_t k = 0; k < functions.size(); ++k) {
    const BasisFunction& b = functions[k];
    const std::string atom = result.molecule.atoms[static_cast<std::size_t>(b.atom)].element + std::to_string(b.atom + 1);
    out += support::format("  %8zu  %5s  %-9s  %10.4f  %10.4f\n", k + 1, atom.c_str(), function_label(b.n, b.l, b.m).c_str(),
                     result.hii[k], populations.gross[k]);
  }
  return out;
}

void write_json(const EhtRunDescription& run, const EhtResult& result, const MullikenPopulations& populations,
                const std::function<void(std::string_view)>& sink) {
  const Frontier f = frontier(result);
  JsonWriter j(sink);
  j.open('{');
  j.key("units");
  j.open('{');
  for (const auto& [quantity, unit] : {std::pair{"energy", "eV"}, {"position", "angstrom"}, {"zeta", "1/bohr"},
                                       {"charge", "e"}, {"population", "electrons"}, {"cutoff", "bohr"}}) {
    j.key(quantity);
    j.string(unit);
  }
  j.close('}');
  j.key("input");
  j.string(run.input);
  j.key("comment");
  j.string(run.comment);
  j.key("parameters");
  j.open('[');
  for (const std::string& p : run.parameters) j.string(p);
  j.close(']');
  j.key("formula");
  j.string(run.options.weighted ? "weighted" : "plain");
  j.key("k");
  j.real(run.options.k);
  j.key("cutoff_bohr");
  if (std::isinf(run.options.cutoff_bohr)) j.null();
  else j.real(static_cast<double>(run.options.cutoff_bohr));
  j.key("charge");
  j.integer(result.charge);
  j.key("electrons");
  j.real(result.electrons);
  j.key("atoms");
  j.open('[');
  for (const Atom& a : result.molecule.atoms) {
    j.open('{');
    j.key("element");
    j.string(a.element);
    j.key("position");
    j.open('[');
    for (double x : a.position) j.real(x);
    j.close(']');
    j.close('}');
  }
  j.close(']');
  j.key("basis");
  j.open('[');
  const std::vector<BasisFunction> functions = basis_functions(result.basis);
  for (std::size_t k = 0; k < functions.size(); ++k) {
    const BasisFunction& b = functions[k];
    j.open('{');
    j.key("atom");
    j.integer(b.atom);
    j.key("element");
    j.string(result.molecule.atoms[static_cast<std::size_t>(b.atom)].element);
    j.key("n");
    j.integer(b.n);
    j.key("l");
    j.integer(b.l);
    j.key("m");
    j.integer(b.m);
    j.key("label");
    j.string(function_label(b.n, b.l, b.m));
    j.key("hii");
    j.real(result.hii[k]);
    j.key("terms");
    j.open('[');
    for (const ExponentTerm& t : result.basis.shells[static_cast<std::size_t>(b.shell)].terms) {
      j.open('{');
      j.key("zeta");
      j.real(t.zeta);
      j.key("weight");
      j.real(t.weight);
      j.close('}');
    }
    j.close(']');
    j.close('}');
  }
  j.close(']');
  j.key("levels");
  j.reals(result.levels);
  j.key("occupations");
  j.reals(result.occupations);
  j.key("homo");
  j.integer(result.homo);
  j.key("lumo");
  j.integer(result.lumo);
  j.key("somo");
  j.open('[');
  for (int s : f.somo) j.integer(s);
  j.close(']');
  j.key("gap");
  if (f.gap) j.real(*f.gap);
  else j.null();
  j.key("coefficients");
  j.matrix(result.coefficients);
  j.key("overlap");
  j.matrix(result.overlap);
  j.key("mulliken");
  j.open('{');
  j.key("gross_populations");
  j.reals(populations.gross);
  j.key("atomic_populations");
  j.reals(populations.atoms);
  j.key("atomic_charges");
  j.reals(populations.charges);
  j.close('}');
  j.close('}');
  j.finish();
}

}  // namespace qorn::eht

namespace qorn {

std::string eht_json(const EhtRunDescription& run, const EhtResult& result, const MullikenPopulations& populations) {
  std::string out;
  eht::write_json(run, result, populations, [&](std::string_view piece) { out += piece; });
  return out;
}

}  // namespace qorn
