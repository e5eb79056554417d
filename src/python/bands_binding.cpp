// qorn.bands: the tight-binding analysis of qorn-bands on a pair table (a
// file, or the JSON text of one), with the command's JSON.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/stl.h>

#include "bands/analysis.h"
#include "bands/report.h"
#include "python/bindings.h"
#include "qorn/coupling_table.hpp"
#include "qorn/effective_mass.hpp"

namespace qorn::python {

namespace {

// The result of one run, and the path packed into arrays (the samples hold
// one small vector each).
struct BandsRun {
  // Owns what the Python arrays point into, so it must stay unchanged after analysed() has filled
  // it.
  bands::BandsResult result;
  // Row by row: the point of sample s starts at 3 * s.
  std::vector<double> path_k;         // samples x 3, fractional
  // Its length is the number of samples, which the views take as their row count.
  std::vector<double> path_distance;  // samples, 1/Å
  // Row by row: the energies of sample s start at s * bands.
  std::vector<double> path_energies;  // samples x bands, eV
};

// The views of a run's path and density of states as their own objects.
struct PathView {
  // Keeps the run alive for as long as a BandPath or one of its arrays exists, even if the
  // BandsResult has been dropped.
  std::shared_ptr<const BandsRun> run;
};
// Shares the run likewise; a separate struct because it is registered as a separate Python class.
struct DosView {
  std::shared_ptr<const BandsRun> run;
};

// The options of the command line, from keyword arguments (widths in eV).
bands::BandsOptions bands_options(const std::string& orbital, const std::string& coupling,
                                  std::optional<double> electrons, std::optional<std::string> path,
                                  const std::string& onsite, std::optional<int> mesh, int path_points,
                                  std::optional<double> dos_width, std::optional<std::string> masses) {
  // Arguments that are checked here throw InputError before the options reach an analysis, and the
  // message names the keyword at fault.
  bands::BandsOptions options;
  options.model.orbital = orbital;
  options.model.coupling = bands::coupling_kind("coupling", coupling);
  options.model.onsite = bands::onsite_energies("onsite", onsite);
  // The path is still text at this point and is passed on as given; None leaves it unset.
  options.path = std::move(path);
  // Two points are the least that span a path, its start and its end.
  if (path_points < 2)
    throw InputError("path_points: expected at least 2 k points, found " + std::to_string(path_points));
  options.path_points = path_points;
  // None passes and leaves the choice open; a given 0 or negative number is refused.
  if (mesh && *mesh < 1) throw InputError("mesh: expected at least 1 division, found " + std::to_string(*mesh));
  options.mesh = mesh;
  // Written as !(x > 0) rather than x <= 0 so that NaN is refused too: a comparison with NaN is
  // false, and the negation makes it an error.
  if (dos_width && !(*dos_width > 0)) throw InputError("dos_width: expected a positive width in eV");
  options.dos_width = dos_width;
  // One orbital per molecule holds at most two electrons, one per spin. 2 is accepted as the full
  // band set, 0 and 2.1 are refused, and NaN fails the first comparison.
  if (electrons && !(*electrons > 0 && *electrons <= 2))
    throw InputError("electrons_per_molecule " + std::to_string(*electrons) +
                     ": expected 0 < x ≤ 2 electrons per molecule in a band set of one orbital per molecule");
  options.electrons = electrons;
  // Without the argument the default carriers of BandsOptions stay in place.
  if (masses) options.masses = bands::carriers("carrier", *masses);
  return options;
}

// Shared by bands_file() and bands_text(), which differ in where the table comes from. Both call
// it without the interpreter lock, so it must not touch Python objects.
std::shared_ptr<BandsRun> analysed(const CouplingTable& table, const bands::BandsOptions& options) {
  auto run = std::make_shared<BandsRun>();
  // Progress goes to the C++ error stream, which needs no interpreter lock, and not through
  // Python's sys.stderr.
  run->result = bands::analyse(table, options, std::cerr);
  for (const PathSample& s : run->result.along_path.samples) {
    // The three coordinates of k are adjacent in memory, so a pointer range copies the point.
    run->path_k.insert(run->path_k.end(), s.k.data(), s.k.data() + 3);
    run->path_distance.push_back(s.distance);
    // Appends one row of energies; the number per sample has to match band_count(), which the view
    // uses as its column count.
    run->path_energies.insert(run->path_energies.end(), s.energies.data(), s.energies.data() + s.energies.size());
  }
  return run;
}

// The lock is released for reading the file as well as for the analysis. The arguments are C++
// values by now, and the guard takes the lock back on return or on an exception.
std::shared_ptr<BandsRun> bands_file(const std::string& path, const bands::BandsOptions& options) {
  py::gil_scoped_release unlocked;
  return analysed(read_coupling_table(path), options);
}

// Does the same for text in memory; `source` goes to the parser along with it, in the place of a
// file name.
std::shared_ptr<BandsRun> bands_text(const std::string& text, const std::string& source,
                                     const bands::BandsOptions& options) {
  py::gil_scoped_release unlocked;
  return analysed(parse_coupling_table(text, source), options);
}

// Callers use the returned pointer as a temporary and keep references into the run; these stay
// valid because `self` owns the run as well.
std::shared_ptr<BandsRun> run_of(const py::object& self) { return self.cast<std::shared_ptr<BandsRun>>(); }

// An Eigen 3 x 3 matrix (column-major) viewed in place as rows and columns.
py::array matrix_view(const Eigen::Matrix3d& m, const py::object& owner) {
  // Strides are in bytes. In column-major storage the next row is 8 bytes on and the next column
  // 24, so element (1, 2) lies at 8 + 48 = 56 bytes, the double at index 7 = 2 * 3 + 1. Default
  // row-major strides would show the transpose.
  constexpr auto step = static_cast<py::ssize_t>(sizeof(double));
  return view(m.data(), {3, 3}, {step, 3 * step}, owner);
}

// Signed, as array shapes require.
py::ssize_t band_count(const BandsRun& run) { return static_cast<py::ssize_t>(run.result.model.size()); }

// Needs the Python object itself to name it as owner of the arrays. Without a section it returns
// None; otherwise a new dict whose arrays look into the run.
py::object fermi_surface(py::object self) {
  const std::optional<FermiSection>& section = run_of(self)->result.fermi_section;
  if (!section) return py::none();
  const char axes[] = "abc";
  py::dict d;
  // u and v index "abc", so 1 and 2 give "bc". The braces build a two-character string;
  // parentheses would select the constructor that takes a count and a character.
  d["plane"] = std::string{axes[section->plane.u], axes[section->plane.v]};
  d["energy"] = section->energy;
  // Eigen::Vector2d is two packed doubles: the polygon and the segments are
  // viewed in place.
  d["zone"] = view(section->zone.empty() ? nullptr : section->zone.front().data(),
                   {static_cast<py::ssize_t>(section->zone.size()), 2}, self);
  py::list sheets;
  for (const FermiSheet& sheet : section->sheets) {
    py::dict s;
    // From 0 in C++ to 1 in Python, as in the JSON.
    s["band"] = sheet.band + 1;
    // Two points of two doubles per segment: 10 segments are 40 doubles, seen as (10, 2, 2). The
    // null pointer stands in for an empty sheet, where front() may not be called.
    s["segments"] = view(sheet.segments.empty() ? nullptr : sheet.segments.front()[0].data(),
                         {static_cast<py::ssize_t>(sheet.segments.size()), 2, 2}, self);
    sheets.append(s);
  }
  d["sheets"] = sheets;
  return d;
}

}  // namespace

// Registers the result classes before the functions that return them, so that the generated
// signatures show their Python names.
void bind_bands(py::module_& module) {
  // The in-place views of the Fermi section depend on points without padding; the build fails if
  // that does not hold.
  static_assert(sizeof(Eigen::Vector2d) == 2 * sizeof(double));

  // Python cannot construct one; it comes from BandsResult.path.
  py::class_<PathView>(module, "BandPath",
                       "Bands along the k path: k (fractional), distance (1/Å, cumulative Cartesian length), "
                       "energies (eV, samples x bands), labels of the corners")
      .def_property_readonly(
          "k",
          [](py::object self) {
            // The reference is good for as long as `self` lives, and the array made from it keeps
            // `self` as its owner.
            const BandsRun& r = *self.cast<const PathView&>().run;
            return view(r.path_k.data(), {static_cast<py::ssize_t>(r.path_distance.size()), 3}, self);
          },
          "k points, fractional reciprocal coordinates (samples x 3)")
      .def_property_readonly(
          "distance",
          [](py::object self) {
            const BandsRun& r = *self.cast<const PathView&>().run;
            return view(r.path_distance.data(), {static_cast<py::ssize_t>(r.path_distance.size())}, self);
          },
          "cumulative Cartesian length along the path (1/Å)")
      .def_property_readonly(
          "energies",
          [](py::object self) {
            const BandsRun& r = *self.cast<const PathView&>().run;
            // The shape multiplies out to the size of path_energies: 100 samples of 2 bands are
            // 200 values.
            return view(r.path_energies.data(), {static_cast<py::ssize_t>(r.path_distance.size()), band_count(r)},
                        self);
          },
          "band energies (eV), samples x bands, each row ascending")
      .def_property_readonly(
          "labels",
          [](const PathView& p) {
            // A new list on each access, since labels have no array form to view.
            std::vector<std::pair<std::string, double>> ticks;
            for (const PathTick& t : p.run->result.along_path.ticks) ticks.emplace_back(t.label, t.distance);
            return ticks;
          },
          "corners of the path: (label, distance in 1/Å); G stands for Γ");

  // Like BandPath, obtained from a result and holding the run for its arrays.
  py::class_<DosView>(module, "DensityOfStates",
                      "Gaussian-broadened density of states, states per eV per molecule (both spins)")
      .def_property_readonly(
          "energies",
          [](py::object self) {
            const DensityOfStates& d = self.cast<const DosView&>().run->result.dos;
            return view(d.energies.data(), {static_cast<py::ssize_t>(d.energies.size())}, self);
          },
          "eV")
      .def_property_readonly(
          "states",
          [](py::object self) {
            const DensityOfStates& d = self.cast<const DosView&>().run->result.dos;
            return view(d.states.data(), {static_cast<py::ssize_t>(d.states.size())}, self);
          },
          "states per eV per molecule")
      .def_property_readonly("width", [](const DosView& d) { return d.run->result.dos.width; },
                             "standard deviation of the Gaussian (eV)");

  // The holder must be shared_ptr, because bands_file() and bands_text() return one and the path
  // and dos properties take one.
  py::class_<BandsRun, std::shared_ptr<BandsRun>>(
      module, "BandsResult",
      "Tight-binding bands of one orbital per molecule (qorn.bands).  Energies in eV, k fractional "
      "(k = k1 b1 + k2 b2 + k3 b3, b_i . a_j = 2 pi delta_ij).")
      .def_property_readonly("source", [](const BandsRun& r) { return r.result.source; })
      .def_property_readonly("orbital", [](const BandsRun& r) { return r.result.model.orbital; })
      .def_property_readonly(
          "bands",
          [](const BandsRun& r) {
            // Copied into plain pairs, which become a list of tuples without registering
            // BandRange.
            std::vector<std::pair<double, double>> edges;
            for (const BandRange& b : r.result.ranges) edges.emplace_back(b.min, b.max);
            return edges;
          },
          "(min, max) of each band over the k mesh and the path (eV), lowest band first")
      .def_property_readonly("fermi_energy", [](const BandsRun& r) { return r.result.fermi; },
                             "E_F (eV) for electrons_per_molecule, None without a filling")
      .def_property_readonly("electrons_per_molecule", [](const BandsRun& r) { return r.result.electrons; })
      .def_property_readonly("path", [](std::shared_ptr<BandsRun> r) { return PathView{std::move(r)}; })
      .def_property_readonly("dos", [](std::shared_ptr<BandsRun> r) { return DosView{std::move(r)}; })
      .def_property_readonly("fermi_surface", &fermi_surface,
                             "None without a partial filling, else a dict: plane, energy (eV), zone (corners, "
                             "1/Å), sheets (band from 1, segments: n x 2 points x (x, y) in 1/Å)")
      .def_property_readonly(
          "onsite_energies",
          [](py::object self) {
            const std::vector<double>& e = run_of(self)->result.model.onsite;
            return view(e.data(), {static_cast<py::ssize_t>(e.size())}, self);
          },
          "on-site energy of each molecule (eV)")
      .def_property_readonly(
          "lattice", [](py::object self) { return matrix_view(run_of(self)->result.model.lattice, self); },
          "lattice vectors a_i as rows (Å)")
      .def_property_readonly(
          "reciprocal_vectors",
          [](py::object self) { return matrix_view(run_of(self)->result.model.reciprocal, self); },
          "reciprocal vectors b_i as rows (1/Å, b_i . a_j = 2 pi delta_ij)")
      .def_property_readonly(
          "mesh", [](const BandsRun& r) { return r.result.mesh.divisions; }, "k-mesh divisions along a*, b*, c*")
      .def(
          "effective_masses",
          [](const BandsRun& r, const std::string& carrier) {
            // Done while the lock is held and before the costly part, so a wrong word fails at
            // once.
            const std::vector<Carrier> wanted = bands::carriers("carrier", carrier);
            // Holds C++ values during the unlocked block; they become Python objects after it.
            std::vector<nlohmann::json> masses;
            {
              // The scope ends before the list is built, because creating Python objects needs the
              // lock back.
              py::gil_scoped_release unlocked;
              for (const Carrier c : wanted)
                masses.push_back(bands::effective_mass_json(effective_mass(r.result.model, r.result.mesh, c)));
            }
            py::list list;
            for (const nlohmann::json& m : masses) list.append(to_python(m));
            return list;
          },
          py::arg("carrier") = "both",
          "effective masses at the top (holes) or bottom (electrons) of the band set: dicts as in the "
          "qorn-bands JSON (masses in m_e, None when infinite; band from 1)")
      .def(
          "to_json", [](const BandsRun& r) { return bands::json_report(r.result).dump(1) + "\n"; },
          "the JSON document qorn-bands --json writes for the same input and options")
      .def("__repr__", [](const BandsRun& r) {
        return "<qorn.BandsResult " + r.result.model.orbital + " of " + r.result.source + ": " +
               std::to_string(r.result.model.size()) + " bands>";
      });

  // Opaque in Python: it has neither constructor nor attributes here. bands_options() makes one,
  // and bands_file() or bands_text() takes it.
  py::class_<bands::BandsOptions>(module, "BandsOptions", "the options of one qorn.bands call");
  // Names are matched to the C++ parameters by position, so this order has to follow the
  // function's. No argument has a default here: a caller passes all nine, with None for the
  // optional ones.
  module.def("bands_options", &bands_options, py::arg("orbital"), py::arg("coupling"),
             py::arg("electrons_per_molecule"), py::arg("path"), py::arg("onsite"), py::arg("mesh"),
             py::arg("path_points"), py::arg("dos_width"), py::arg("masses"));
  // Both functions return a BandsResult, and both take options that bands_options() has made.
  module.def("bands_file", &bands_file, py::arg("path"), py::arg("options"));
  module.def("bands_text", &bands_text, py::arg("text"), py::arg("source"), py::arg("options"));
}

}  // namespace qorn::python
