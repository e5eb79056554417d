#include "qorn/coupling_table.hpp"

#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "qorn/errors.hpp"
#include "support/files.h"
#include "support/text.h"
#include "qorn/input_ranges.hpp"

namespace qorn {

namespace {

using nlohmann::json;

// The line on which every value of a (valid) JSON text starts, by JSON
// pointer ("/pairs/3/b").  nlohmann::json keeps no positions, and a
// diagnostic about a key must still name its line.
class ValueLines {
 public:
  explicit ValueLines(const std::string& text) : text_(text) {
    skip_space();
    if (pos_ < text_.size()) value("", 0);
  }
  const std::map<std::string, int>& lines() const { return lines_; }

 private:
  static constexpr int kMaxDepth = 64;

  void skip_space() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
  }
  std::string string_token() {
    std::string out;
    ++pos_;  // opening quote
    while (pos_ < text_.size() && text_[pos_] != '"') {
      if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) out += text_[pos_++];
      out += text_[pos_++];
    }
    ++pos_;  // closing quote
    return out;
  }
  // Past the depth no diagnostic needs, a value is passed over whole.
  void skip_value() {
    int open = 0;
    do {
      const char c = text_[pos_];
      if (c == '"') {
        string_token();
        continue;
      }
      if (c == '\n') ++line_;
      if (c == '[' || c == '{') ++open;
      if (c == ']' || c == '}') --open;
      ++pos_;
    } while (pos_ < text_.size() && open > 0);
  }

  void value(const std::string& pointer, int depth) {
    skip_space();
    if (pos_ >= text_.size()) return;
    if (depth > kMaxDepth) {
      skip_value();
      return;
    }
    lines_[pointer] = line_;
    const char c = text_[pos_];
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++pos_;
      skip_space();
      for (int index = 0; pos_ < text_.size() && text_[pos_] != close; ++index) {
        std::string member = std::to_string(index);
        if (c == '{') {
          // The key as the parsed document holds it, escapes decoded
          // ("HO\nMO"), so that its pointer is the reader's.
          member = json::parse("\"" + string_token() + "\"").get<std::string>();
          skip_space();
          ++pos_;  // colon
        }
        value(pointer + "/" + member, depth + 1);
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
        skip_space();
      }
      ++pos_;
    } else if (c == '"') {
      string_token();
    } else {
      while (pos_ < text_.size() && std::string_view(",]}").find(text_[pos_]) == std::string_view::npos &&
             !std::isspace(static_cast<unsigned char>(text_[pos_])))
        ++pos_;
    }
  }

  const std::string& text_;
  size_t pos_ = 0;
  int line_ = 1;
  std::map<std::string, int> lines_;
};

// The first fault of a JSON text with its position: nlohmann::json reports
// a number too large for a double (1e999, 500 digits) as out_of_range
// without one, so the text is first read through SAX events, which carry it.
class FirstFault : public nlohmann::json_sax<json> {
 public:
  bool found = false;
  size_t byte = 0;          // characters read when the fault was met
  std::string token;        // the last token read
  std::string message;      // nlohmann's, with its "[json.exception...] " prefix
  bool overflow = false;    // a number beyond the range of a double

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(size_t position, const std::string& last_token, const nlohmann::detail::exception& e) override {
    found = true;
    byte = position;
    token = last_token;
    message = e.what();
    overflow = e.id == 406;
    return false;
  }
};

// Reads one pair table, every refusal naming the file and the line of the
// offending value.
class Reader {
 public:
  Reader(const std::string& text, const std::string& source) : text_(text), source_(source) {}

  CouplingTable read() {
    FirstFault fault;
    json::sax_parse(text_, &fault);
    if (fault.found) throw syntax_error(fault);
    root_ = json::parse(text_);
    lines_ = ValueLines(text_).lines();
    if (!root_.is_object()) fail("", "the file holds " + describe(root_) + ", expected a JSON object with \"lattice\", \"molecules\" and \"pairs\"");

    CouplingTable table;
    table.source = source_;
    read_units(table);
    table.lattice = read_lattice(member(root_, "", "lattice"));
    table.origin = read_origin();
    const json& molecules = member(root_, "", "molecules");
    if (!molecules.is_array() || molecules.empty())
      fail("/molecules", "\"molecules\" is " + describe(molecules) + ", expected a non-empty array of molecules");
    for (size_t i = 0; i < molecules.size(); ++i)
      table.molecules.push_back(read_molecule(molecules[i], "/molecules/" + std::to_string(i)));
    const json& pairs = member(root_, "", "pairs");
    if (!pairs.is_array()) fail("/pairs", "\"pairs\" is " + describe(pairs) + ", expected an array of pairs");
    for (size_t i = 0; i < pairs.size(); ++i)
      table.pairs.push_back(read_pair(pairs[i], "/pairs/" + std::to_string(i), table));
    refuse_repeated_pairs(table);
    if (const auto classes = root_.find("classes"); classes != root_.end()) {
      if (!classes->is_array()) fail("/classes", "\"classes\" is " + describe(*classes) + ", expected an array of pair classes");
      for (size_t i = 0; i < classes->size(); ++i)
        table.classes.push_back(read_class((*classes)[i], "/classes/" + std::to_string(i)));
    }
    return table;
  }

 private:
  int line_of(const std::string& pointer) const {
    const auto found = lines_.find(pointer);
    return found == lines_.end() ? 1 : found->second;
  }

  // "pairs[3].b" for "/pairs/3/b".  Keys are the file's own (orbital names),
  // so each is shown escaped and cut: the message stays one short line.
  static std::string readable(const std::string& pointer) {
    std::string out;
    std::istringstream parts(pointer);
    std::string part;
    std::getline(parts, part, '/');
    while (std::getline(parts, part, '/')) {
      if (!part.empty() && std::isdigit(static_cast<unsigned char>(part[0]))) {
        out += "[" + part + "]";
      } else {
        if (!out.empty()) out += '.';
        out += support::excerpt(part);
      }
    }
    return out;
  }

  [[noreturn]] void fail(const std::string& pointer, const std::string& what) const {
    std::string where = source_ + ", line " + std::to_string(line_of(pointer));
    if (!pointer.empty()) where += " (" + readable(pointer) + ")";
    throw InputError(where + ": " + what);
  }

  InputError syntax_error(const FirstFault& fault) const {
    // An overflowing number is named from its first character; any other
    // fault at the last character read.
    const size_t last = fault.byte > 0 ? fault.byte - 1 : 0;
    const size_t at = fault.overflow ? fault.byte - std::min(fault.byte, fault.token.size()) : last;
    const size_t end = std::min(at, text_.size());
    int line = 1;
    size_t line_start = 0;
    for (size_t i = 0; i < end; ++i)
      if (text_[i] == '\n') {
        ++line;
        line_start = i + 1;
      }
    const std::string where = source_ + ", line " + std::to_string(line) + ", column " + std::to_string(end - line_start + 1);
    if (fault.overflow) {
      std::string number = fault.token;
      if (number.size() > 40) number = number.substr(0, 20) + "... (" + std::to_string(number.size()) + " characters)";
      return InputError(where + ": the number " + number +
                        " is beyond the range of a double (about ±1.8e308); expected a number of physical size");
    }
    std::string message = fault.message;
    // nlohmann's message reads "[json.exception.parse_error.101] parse error at
    // line L, column C: what"; the position is ours to state.
    if (const size_t colon = message.find(": "); colon != std::string::npos) message = message.substr(colon + 2);
    return InputError(where + ": not valid JSON: " + without_token(message));
  }

  // nlohmann's message quotes the whole token read so far ("...; last read:
  // 'TOKEN'", then perhaps "; expected NAME"), as long as the file makes it
  // (found by qorn_fuzz_pair_table); the line and column say where it is.
  static std::string without_token(const std::string& message) {
    const std::string open = "; last read: '";
    const size_t from = message.find(open);
    if (from == std::string::npos) return message;
    // NAME is one of nlohmann's short token names ("string literal", "'['").
    const size_t expected = message.rfind("'; expected ");
    const bool names_expected = expected != std::string::npos && expected >= from + open.size() &&
                                message.size() - expected < 40;
    return message.substr(0, from) + (names_expected ? message.substr(expected + 1) : std::string());
  }

  static std::string describe(const json& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number()) return value.dump();
    if (value.is_string()) return "the string " + support::shown(value.get<std::string>());
    if (value.is_array()) return "an array of " + std::to_string(value.size());
    return "an object";
  }

  const json& member(const json& object, const std::string& pointer, const std::string& key) const {
    const auto found = object.find(key);
    if (found == object.end()) {
      // The keys found, as many as a short line holds.
      constexpr size_t kKeysShown = 6;
      std::string keys;
      size_t listed = 0;
      for (const auto& item : object.items()) {
        if (listed++ == kKeysShown) {
          keys += ", ... (" + std::to_string(object.size()) + " keys)";
          break;
        }
        keys += (keys.empty() ? "" : ", ") + support::shown(item.key());
      }
      fail(pointer, "no \"" + key + "\" key (found " + (keys.empty() ? std::string("none") : keys) + ")");
    }
    return *found;
  }

  double number(const json& value, const std::string& pointer, const std::string& expected) const {
    if (!value.is_number()) fail(pointer, "found " + describe(value) + ", expected " + expected);
    return value.get<double>();
  }

  // A number within ±limit: a larger one is a broken file, whatever it means.
  double bounded(const json& value, const std::string& pointer, const std::string& expected, double limit) const {
    const double x = number(value, pointer, expected);
    if (!(std::abs(x) <= limit))
      fail(pointer, "found " + describe(value) + ", expected " + expected + " from " + shown(-limit) + " to " + shown(limit));
    return x;
  }

  double energy(const json& value, const std::string& pointer, const std::string& expected) const {
    return bounded(value, pointer, expected, kMaxOrbitalEnergy_eV);
  }

  static std::string shown(double x) {
    std::ostringstream out;
    out << x;
    return out.str();
  }

  int integer(const json& value, const std::string& pointer, const std::string& expected) const {
    if (!value.is_number_integer()) fail(pointer, "found " + describe(value) + ", expected " + expected);
    const auto n = value.get<long long>();
    if (n < -1000000000LL || n > 1000000000LL) fail(pointer, "found " + value.dump() + ", expected " + expected);
    return static_cast<int>(n);
  }

  std::string text(const json& value, const std::string& pointer, const std::string& expected) const {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return value.dump();
    fail(pointer, "found " + describe(value) + ", expected " + expected);
  }

  std::array<double, 3> triple(const json& value, const std::string& pointer, const std::string& what) const {
    if (!value.is_array() || value.size() != 3)
      fail(pointer, "found " + describe(value) + ", expected " + what + " (three numbers)");
    std::array<double, 3> out{};
    for (size_t i = 0; i < 3; ++i)
      out[i] = number(value[i], pointer + "/" + std::to_string(i), "a number in " + what);
    return out;
  }

  std::optional<double> optional_number(const json& object, const std::string& pointer, const std::string& key,
                                        const std::string& expected) const {
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    return number(*found, pointer + "/" + key, expected);
  }

  std::optional<int> optional_integer(const json& object, const std::string& pointer, const std::string& key,
                                      const std::string& expected) const {
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    return integer(*found, pointer + "/" + key, expected);
  }

  CouplingTableOrigin read_origin() const {
    CouplingTableOrigin origin;
    if (root_.contains("data_block")) origin.data_block = text(root_["data_block"], "/data_block", "a data block name");
    if (const auto cell = root_.find("cell"); cell != root_.end()) {
      if (!cell->is_object()) fail("/cell", "\"cell\" is " + describe(*cell) + ", expected the cell parameters");
      CellParameters c;
      for (const auto& [key, field] : {std::pair<const char*, double CellParameters::*>{"a", &CellParameters::a},
                                       {"b", &CellParameters::b},
                                       {"c", &CellParameters::c},
                                       {"alpha", &CellParameters::alpha},
                                       {"beta", &CellParameters::beta},
                                       {"gamma", &CellParameters::gamma}})
        c.*field = number(member(*cell, "/cell", key), "/cell/" + std::string(key), "a cell parameter (Å or degrees)");
      origin.cell = c;
    }
    origin.z_prime = optional_number(root_, "", "z_prime", "Z' (a number)");
    origin.cutoff_angstrom = optional_number(root_, "", "cutoff", "a contact cut-off in Å");
    if (const auto classic = root_.find("classic_energy"); classic != root_.end())
      origin.classic_energy = energy(*classic, "/classic_energy", "an energy in eV");
    if (const auto model = root_.find("model"); model != root_.end())
      origin.model = text(*model, "/model", "the name of a coupling model");
    if (const auto scale = root_.find("t_eff_scale"); scale != root_.end()) {
      if (!scale->is_object())
        fail("/t_eff_scale", "\"t_eff_scale\" is " + describe(*scale) + ", expected the factors on t_eff per orbital kind");
      origin.occupied_scale = number(member(*scale, "/t_eff_scale", "occupied"), "/t_eff_scale/occupied",
                                     "the factor on t_eff of occupied orbitals");
      origin.virtual_scale = number(member(*scale, "/t_eff_scale", "virtual"), "/t_eff_scale/virtual",
                                    "the factor on t_eff of virtual orbitals");
    }
    if (const auto disorder = root_.find("disorder"); disorder != root_.end()) {
      if (!disorder->is_object())
        fail("/disorder", "\"disorder\" is " + describe(*disorder) + ", expected the settings of the dynamic disorder");
      origin.disorder_temperature_kelvin = number(member(*disorder, "/disorder", "temperature_K"),
                                                  "/disorder/temperature_K", "a temperature in K");
    }
    if (const auto warnings = root_.find("warnings"); warnings != root_.end()) {
      if (!warnings->is_array()) fail("/warnings", "\"warnings\" is " + describe(*warnings) + ", expected an array of texts");
      for (size_t i = 0; i < warnings->size(); ++i)
        origin.warnings.push_back(text((*warnings)[i], "/warnings/" + std::to_string(i), "a warning text"));
    }
    return origin;
  }

  CouplingTableClass read_class(const json& value, const std::string& pointer) const {
    if (!value.is_object()) fail(pointer, "found " + describe(value) + ", expected a pair class object");
    CouplingTableClass c;
    c.label = text(member(value, pointer, "label"), pointer + "/label", "a class label");
    c.multiplicity = integer(member(value, pointer, "multiplicity"), pointer + "/multiplicity", "pairs of the class per cell");
    c.distance = number(member(value, pointer, "distance"), pointer + "/distance", "a centroid distance in Å");
    c.contact = number(member(value, pointer, "contact"), pointer + "/contact", "a contact distance in Å");
    if (const auto op = value.find("operation"); op != value.end() && !op->is_null())
      c.operation = text(*op, pointer + "/operation", "a symmetry operation or null");
    return c;
  }

  void read_units(CouplingTable& table) const {
    const auto found = root_.find("units");
    if (found == root_.end()) return;
    if (!found->is_object()) fail("/units", "\"units\" is " + describe(*found) + ", expected an object naming the units");
    for (const auto& item : found->items())
      if (item.value().is_string()) table.units[item.key()] = item.value().get<std::string>();
    const auto energy = table.units.find("energy");
    if (energy != table.units.end() && energy->second != "eV")
      fail("/units/energy", "energies are in " + support::shown(energy->second) + ", expected \"eV\"");
  }

  Lattice read_lattice(const json& value) const {
    const std::string what = "three lattice vectors in Å as rows";
    if (!value.is_array() || value.size() != 3) fail("/lattice", "found " + describe(value) + ", expected " + what);
    Lattice lattice;
    auto& rows = lattice.vectors;
    for (size_t i = 0; i < 3; ++i) {
      const std::string at = "/lattice/" + std::to_string(i);
      const std::string name = "a" + std::to_string(i + 1);
      rows[i] = triple(value[i], at, "lattice vector " + name + " in Å");
      const double length = std::hypot(rows[i][0], rows[i][1], rows[i][2]);
      if (!(length >= kMinCellLength_A && length <= kMaxCellLength_A))
        fail(at, "lattice vector " + name + " (" + shown(rows[i][0]) + ", " + shown(rows[i][1]) + ", " +
                     shown(rows[i][2]) + ") is " + shown(length) + " Å long, expected " + shown(kMinCellLength_A) +
                     " to " + shown(kMaxCellLength_A) + " Å");
    }
    const auto& [a, b, c] = rows;
    const double volume = a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                          a[2] * (b[0] * c[1] - b[1] * c[0]);
    if (!(std::abs(volume) > 1e-6)) {
      std::ostringstream v;
      v << volume;
      fail("/lattice", "the lattice vectors span a cell of volume " + v.str() + " Å³, expected three independent vectors");
    }
    // Faces at least kMinCellWidth_A apart bound the reciprocal vectors,
    // |b_i| = 2 pi / width_i: the bands' k grids stay finite.
    for (int axis = 0; axis < 3; ++axis)
      if (!(face_distance(lattice, axis) >= kMinCellWidth_A))
        fail("/lattice", "the faces of the cell across a" + std::to_string(axis + 1) + " lie " +
                             shown(face_distance(lattice, axis)) + " Å apart, expected at least " +
                             shown(kMinCellWidth_A) + " Å (a cell, not a sliver)");
    return lattice;
  }

  CouplingTableMolecule read_molecule(const json& value, const std::string& pointer) const {
    if (!value.is_object()) fail(pointer, "found " + describe(value) + ", expected a molecule object");
    CouplingTableMolecule molecule;
    molecule.line = line_of(pointer);
    if (value.contains("formula")) molecule.formula = text(value["formula"], pointer + "/formula", "a formula");
    if (value.contains("symmetry")) molecule.symmetry = text(value["symmetry"], pointer + "/symmetry", "a symmetry operation");
    molecule.prototype = optional_integer(value, pointer, "prototype", "the index of a symmetry-distinct molecule");
    molecule.atoms = optional_integer(value, pointer, "atoms", "a number of atoms");
    molecule.centroid = triple(member(value, pointer, "centroid"), pointer + "/centroid", "a fractional centroid");
    for (size_t i = 0; i < 3; ++i)
      bounded(value["centroid"][i], pointer + "/centroid/" + std::to_string(i), "a fractional coordinate",
              kMaxFractionalCoordinate);
    const json& orbitals = member(value, pointer, "orbitals");
    if (!orbitals.is_object()) fail(pointer + "/orbitals", "found " + describe(orbitals) + ", expected an object of orbitals by name");
    for (const auto& item : orbitals.items()) {
      const std::string at = pointer + "/orbitals/" + item.key();
      if (!item.value().is_object()) fail(at, "found " + describe(item.value()) + ", expected {\"energy\": eV}");
      if (item.value().contains("energy"))
        molecule.orbital_energies[item.key()] = energy(item.value()["energy"], at + "/energy", "an orbital energy in eV");
    }
    if (const auto found = value.find("reorganisation"); found != value.end()) {
      const std::string at = pointer + "/reorganisation";
      if (!found->is_object())
        fail(at, "found " + describe(*found) + ", expected {\"hole\": eV, \"electron\": eV}");
      Reorganisation reorganisation;
      if (found->contains("hole"))
        reorganisation.hole = energy((*found)["hole"], at + "/hole", "a hole reorganisation energy in eV");
      if (found->contains("electron"))
        reorganisation.electron = energy((*found)["electron"], at + "/electron", "an electron reorganisation energy in eV");
      molecule.reorganisation = reorganisation;
    }
    return molecule;
  }

  CouplingTablePair read_pair(const json& value, const std::string& pointer, const CouplingTable& table) const {
    if (!value.is_object()) fail(pointer, "found " + describe(value) + ", expected a pair object");
    CouplingTablePair pair;
    pair.line = line_of(pointer);
    const int count = static_cast<int>(table.molecules.size());
    const std::string index_range = "a molecule index 0 to " + std::to_string(count - 1) + " (the file lists " +
                                    std::to_string(count) + (count == 1 ? " molecule)" : " molecules)");
    pair.a = integer(member(value, pointer, "a"), pointer + "/a", index_range);
    pair.b = integer(member(value, pointer, "b"), pointer + "/b", index_range);
    for (const auto& [key, index] : {std::pair<const char*, int>{"a", pair.a}, {"b", pair.b}})
      if (index < 0 || index >= count)
        fail(pointer + "/" + key, "\"" + std::string(key) + "\" is " + std::to_string(index) + ", expected " + index_range);
    const json& translation = member(value, pointer, "translation");
    if (!translation.is_array() || translation.size() != 3)
      fail(pointer + "/translation", "found " + describe(translation) + ", expected three integers (the cell of b)");
    for (size_t i = 0; i < 3; ++i)
      pair.translation[i] = integer(translation[i], pointer + "/translation/" + std::to_string(i), "an integer lattice translation");
    if (pair.a == pair.b && pair.translation == std::array<int, 3>{0, 0, 0})
      fail(pointer, "pairs molecule " + std::to_string(pair.a) + " with itself in the same cell, expected two distinct molecules");
    for (const auto& item : value.items()) {
      const std::string at = pointer + "/" + item.key();
      if (item.key() == "class") {
        pair.pair_class = text(item.value(), at, "a class label");
      } else if (item.key() == "distance") {
        pair.distance = number(item.value(), at, "a centroid distance in Å");
      } else if (item.key() == "contact") {
        pair.contact = number(item.value(), at, "a contact distance in Å");
      } else if (item.value().is_object()) {
        PairCoupling coupling;
        for (const auto& [key, field] : {std::pair<const char*, std::optional<double> PairCoupling::*>{"S", &PairCoupling::S},
                                         {"S_classic", &PairCoupling::S_classic},
                                         {"t", &PairCoupling::t},
                                         {"J", &PairCoupling::J},
                                         {"t_eff", &PairCoupling::t_eff}})
          if (item.value().contains(key)) {
            // |S| <= 1 between normalised orbitals (Cauchy-Schwarz).
            const bool overlap = std::string(key) == "S" || std::string(key) == "S_classic";
            coupling.*field = overlap ? bounded(item.value()[key], at + "/" + key, "an overlap", 1.0)
                                      : energy(item.value()[key], at + "/" + key, "an energy in eV");
          }
        if (item.value().contains("sigma_eV"))
          coupling.sigma_ev = energy(item.value()["sigma_eV"], at + "/sigma_eV", "a fluctuation of t_eff in eV");
        if (item.value().contains("hbar_omega_meV"))
          coupling.hbar_omega_mev =
              energy(item.value()["hbar_omega_meV"], at + "/hbar_omega_meV", "a vibration energy in meV");
        pair.orbitals[item.key()] = coupling;
      }
    }
    return pair;
  }

  // A pair and its reverse (b→a with the opposite translation) are the same
  // coupling: listed twice it would count twice in H(k).
  void refuse_repeated_pairs(const CouplingTable& table) const {
    std::map<std::array<int, 5>, size_t> seen;
    for (size_t i = 0; i < table.pairs.size(); ++i) {
      const CouplingTablePair& p = table.pairs[i];
      std::array<int, 5> forward{p.a, p.b, p.translation[0], p.translation[1], p.translation[2]};
      std::array<int, 5> reverse{p.b, p.a, -p.translation[0], -p.translation[1], -p.translation[2]};
      const std::array<int, 5> key = std::min(forward, reverse);
      const auto [at, inserted] = seen.emplace(key, i);
      if (!inserted) {
        const CouplingTablePair& first = table.pairs[at->second];
        fail("/pairs/" + std::to_string(i),
             "pair " + std::to_string(i) + " (" + std::to_string(p.a) + "→" + std::to_string(p.b) + ") repeats pair " +
                 std::to_string(at->second) + " on line " + std::to_string(first.line) +
                 (first.a == p.a && first.translation == p.translation ? "" : " in the other direction") +
                 ", expected every pair once");
      }
    }
  }

  const std::string& text_;
  const std::string& source_;
  json root_;
  std::map<std::string, int> lines_;
};

json vector_json(const Vec3& v) { return json::array({v[0], v[1], v[2]}); }

json coupling_json(const PairCoupling& c) {
  json out = json::object();
  for (const auto& [key, field] : {std::pair<const char*, std::optional<double> PairCoupling::*>{"S", &PairCoupling::S},
                                   {"S_classic", &PairCoupling::S_classic},
                                   {"t", &PairCoupling::t},
                                   {"J", &PairCoupling::J},
                                   {"t_eff", &PairCoupling::t_eff}})
    if (c.*field) out[key] = *(c.*field);
  if (c.sigma_ev) out["sigma_eV"] = *c.sigma_ev;
  if (c.hbar_omega_mev) out["hbar_omega_meV"] = *c.hbar_omega_mev;
  return out;
}

json origin_json(const CouplingTableOrigin& origin, json out) {
  if (origin.model) out["model"] = *origin.model;
  if (origin.occupied_scale && origin.virtual_scale)
    out["t_eff_scale"] = {{"occupied", *origin.occupied_scale}, {"virtual", *origin.virtual_scale}};
  if (!origin.data_block.empty()) out["data_block"] = origin.data_block;
  if (origin.cell) {
    const CellParameters& c = *origin.cell;
    out["cell"] = {{"a", c.a}, {"b", c.b}, {"c", c.c}, {"alpha", c.alpha}, {"beta", c.beta}, {"gamma", c.gamma}};
  }
  if (origin.z_prime) out["z_prime"] = *origin.z_prime;
  if (origin.cutoff_angstrom) out["cutoff"] = *origin.cutoff_angstrom;
  if (origin.classic_energy) out["classic_energy"] = *origin.classic_energy;
  if (origin.disorder_temperature_kelvin)
    out["disorder"] = {{"temperature_K", *origin.disorder_temperature_kelvin}};
  out["warnings"] = origin.warnings;
  return out;
}

json molecule_json(const CouplingTableMolecule& m) {
  json orbitals = json::object();
  for (const auto& [name, energy] : m.orbital_energies) orbitals[name] = {{"energy", energy}};
  json out = {{"formula", m.formula}, {"centroid", vector_json(m.centroid)}, {"symmetry", m.symmetry},
              {"orbitals", orbitals}};
  if (m.prototype) out["prototype"] = *m.prototype;
  if (m.atoms) out["atoms"] = *m.atoms;
  if (m.reorganisation) {
    json reorganisation = json::object();
    if (m.reorganisation->hole) reorganisation["hole"] = *m.reorganisation->hole;
    if (m.reorganisation->electron) reorganisation["electron"] = *m.reorganisation->electron;
    out["reorganisation"] = reorganisation;
  }
  return out;
}

json class_json(const CouplingTableClass& c) {
  return {{"label", c.label},
          {"multiplicity", c.multiplicity},
          {"distance", c.distance},
          {"contact", c.contact},
          {"operation", c.operation ? json(*c.operation) : json(nullptr)}};
}

json pair_json(const CouplingTablePair& p) {
  json out = {{"a", p.a},
              {"b", p.b},
              {"translation", {p.translation[0], p.translation[1], p.translation[2]}},
              {"class", p.pair_class}};
  if (p.distance) out["distance"] = *p.distance;
  if (p.contact) out["contact"] = *p.contact;
  for (const auto& [name, coupling] : p.orbitals) out[name] = coupling_json(coupling);
  return out;
}

}  // namespace

std::map<std::string, std::string> coupling_table_units() {
  return {{"length", "angstrom"}, {"energy", "eV"}, {"centroid", "fractional"}, {"translation", "lattice vectors"}};
}

std::string coupling_table_json(const CouplingTable& table) {
  json out = origin_json(table.origin, json::object());
  out["units"] = table.units;
  out["source"] = table.source;
  json lattice = json::array();
  for (const Vec3& v : table.lattice.vectors) lattice.push_back(vector_json(v));
  out["lattice"] = lattice;
  out["z"] = table.molecules.size();
  out["sign_convention"] =
      "pair a->b: A is molecule a of the reference cell, B is molecule b shifted by translation; "
      "S = <phi_A|phi_B>, t = classic_energy*S, J = <phi_A|H|phi_B>, "
      "t_eff = (J - S*(e_A+e_B)/2)/(1-S^2); signs follow the MO phases, the same on every "
      "copy of a molecule";
  json molecules = json::array();
  for (const CouplingTableMolecule& m : table.molecules) molecules.push_back(molecule_json(m));
  out["molecules"] = molecules;
  json classes = json::array();
  for (const CouplingTableClass& c : table.classes) classes.push_back(class_json(c));
  out["classes"] = classes;
  json pairs = json::array();
  for (const CouplingTablePair& p : table.pairs) pairs.push_back(pair_json(p));
  out["pairs"] = pairs;
  return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

CouplingTable parse_coupling_table(const std::string& text, const std::string& source) {
  return Reader(text, source).read();
}

CouplingTable read_coupling_table(const std::string& path) {
  return parse_coupling_table(support::read_text_file(path), path);
}

}  // namespace qorn
