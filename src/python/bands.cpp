// The bands stage (qorn/k_path.hpp, qorn/bands.hpp): k paths, the options
// of the analysis of a CouplingTable and its result (qorn.bands), with the
// JSON document qorn-bands writes.
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/stl.h>

#include "bands/report.h"
#include "python/progress.h"
#include "python/values.h"
#include "qorn/bands.hpp"
#include "qorn/coupling_table.hpp"

namespace qorn::python {

namespace {

// The result of one run, and the path packed into arrays (the samples hold
// one small vector each).
struct BandsRun {
  BandsResult result;
  std::vector<double> path_k;         // samples x 3, fractional
  std::vector<double> path_distance;  // samples, 1/Å
  std::vector<double> path_energies;  // samples x bands, eV
};

// The views of a run's path and density of states as their own objects.
struct PathView {
  std::shared_ptr<const BandsRun> run;
};
struct DosView {
  std::shared_ptr<const BandsRun> run;
};

std::shared_ptr<BandsRun> analysed(const CouplingTable& table, const BandsOptions& options,
                                   std::ostream& progress) {
  auto run = std::make_shared<BandsRun>();
  run->result = analyse_bands(table, options, progress);
  for (const PathSample& s : run->result.along_path.samples) {
    run->path_k.insert(run->path_k.end(), s.k.data(), s.k.data() + 3);
    run->path_distance.push_back(s.distance);
    run->path_energies.insert(run->path_energies.end(), s.energies.data(), s.energies.data() + s.energies.size());
  }
  return run;
}

// The analysis without the interpreter lock, its progress lines handed to
// `progress` (sys.stderr.write when None).
std::shared_ptr<BandsRun> analyse_table(const CouplingTable& table, const BandsOptions& options,
                                        const py::object& progress) {
  PythonCalls calls(progress.is_none() ? standard_error_writer() : progress);
  PythonLines lines(calls);
  std::shared_ptr<BandsRun> run;
  {
    py::gil_scoped_release unlocked;
    run = analysed(table, options, lines);
    lines.finish();
  }
  calls.rethrow();
  return run;
}

// "mesh 0", "coupling \"J\"": a keyword argument as a diagnostic names it.
std::string setting(const std::string& name, double value) {
  std::ostringstream text;
  text << name << " " << value;
  return text.str();
}
std::string setting(const std::string& name, const std::string& value) { return name + " \"" + value + "\""; }

// The options of one run from keyword arguments, checked as the command
// line checks them; None leaves the library's default.
BandsOptions bands_options(const std::string& orbital, const std::string& coupling, const std::string& onsite,
                                  std::optional<KPath> path, int path_points, std::optional<int> mesh,
                                  std::optional<double> dos_width, std::optional<double> electrons,
                                  std::optional<std::string> fermi_plane, int fermi_grid,
                                  const std::optional<std::string>& masses) {
  BandsOptions options;
  options.model.orbital = orbital;
  options.model.coupling = coupling_kind(setting("coupling", coupling), coupling);
  options.model.onsite = onsite_energies(setting("onsite", onsite), onsite);
  if (path) check_k_path(*path, "path");
  options.path = std::move(path);
  options.path_points = grid_count(setting("path_points", path_points), path_points, 2);
  if (mesh) options.mesh = grid_count(setting("mesh", *mesh), *mesh, 1);
  if (dos_width) options.dos_width_mev = dos_width_mev(setting("dos_width", *dos_width) + " meV", *dos_width);
  if (electrons) options.electrons = electrons_per_molecule(setting("electrons_per_molecule", *electrons), *electrons);
  if (fermi_plane) options.fermi_plane = parse_k_plane(*fermi_plane);
  options.fermi_grid = grid_count(setting("fermi_grid", fermi_grid), fermi_grid, 2);
  if (masses) options.masses = carriers(setting("masses", *masses), *masses);
  return options;
}

std::shared_ptr<BandsRun> run_of(const py::object& self) { return self.cast<std::shared_ptr<BandsRun>>(); }

py::ssize_t band_count(const BandsRun& run) { return static_cast<py::ssize_t>(run.result.model.size()); }

py::object fermi_surface(py::object self) {
  const std::optional<FermiSection>& section = run_of(self)->result.fermi_section;
  if (!section) return py::none();
  const char axes[] = "abc";
  py::dict d;
  d["plane"] = std::string{axes[section->plane.u], axes[section->plane.v]};
  d["energy"] = section->energy;
  // Eigen::Vector2d is two packed doubles: the polygon and the segments are
  // viewed in place.
  d["zone"] = view(section->zone.empty() ? nullptr : section->zone.front().data(),
                   {static_cast<py::ssize_t>(section->zone.size()), 2}, self);
  py::list sheets;
  for (const FermiSheet& sheet : section->sheets) {
    py::dict s;
    s["band"] = sheet.band + 1;
    s["segments"] = view(sheet.segments.empty() ? nullptr : sheet.segments.front()[0].data(),
                         {static_cast<py::ssize_t>(sheet.segments.size()), 2, 2}, self);
    sheets.append(s);
  }
  d["sheets"] = sheets;
  return d;
}

// The corners of the path as axis ticks: corners at one distance share a
// tick ("X|Y"); G is drawn as Γ.
std::vector<std::pair<std::string, double>> tick_marks(const BandPath& path) {
  std::vector<std::pair<std::string, double>> ticks;
  for (const PathTick& t : path.ticks) {
    const std::string shown = t.label == "G" ? "Γ" : t.label;
    if (!ticks.empty() && std::abs(ticks.back().second - t.distance) < 1e-12)
      ticks.back().first += "|" + shown;
    else
      ticks.emplace_back(shown, t.distance);
  }
  return ticks;
}

// The bands along the path on a matplotlib axis (a new figure without one),
// the corners marked and E_F dashed when known.
py::object plot_bands(py::object self, py::object ax) {
  const BandsRun& r = *run_of(self);
  if (ax.is_none()) {
    py::object figure_and_axis = py::module_::import("matplotlib.pyplot").attr("subplots")(
        py::arg("figsize") = py::make_tuple(6, 4.5));
    ax = figure_and_axis[py::int_(1)];
  }
  const py::ssize_t samples = static_cast<py::ssize_t>(r.path_distance.size());
  const py::array distance = view(r.path_distance.data(), {samples}, self);
  ax.attr("plot")(distance, view(r.path_energies.data(), {samples, band_count(r)}, self), py::arg("color") = "C0",
                  py::arg("linewidth") = 1.5);
  py::list positions, labels;
  for (const auto& [label, at] : tick_marks(r.result.along_path)) {
    ax.attr("axvline")(at, py::arg("color") = "0.75", py::arg("linewidth") = 0.8, py::arg("zorder") = 0);
    positions.append(at);
    labels.append(label);
  }
  ax.attr("set_xticks")(positions);
  ax.attr("set_xticklabels")(labels);
  if (samples > 0) ax.attr("set_xlim")(r.path_distance.front(), r.path_distance.back());
  if (r.result.fermi) {
    ax.attr("axhline")(*r.result.fermi, py::arg("color") = "C3", py::arg("linestyle") = "--",
                       py::arg("linewidth") = 1, py::arg("label") = "$E_F$");
    ax.attr("legend")(py::arg("loc") = "best");
  }
  ax.attr("set_xlabel")("k along the path (1/Å)");
  ax.attr("set_ylabel")(r.result.model.orbital + " band energy (eV)");
  return ax;
}

}  // namespace

void add_bands(py::module_& module) {
  static_assert(sizeof(Eigen::Vector2d) == 2 * sizeof(double));

  py::class_<KPathPoint>(module, "KPathPoint", "A labelled corner of a k path, k fractional; G is drawn as Γ.")
      .def(py::init([](std::string label, const Vec3& k) {
             return KPathPoint{std::move(label), Eigen::Vector3d(k[0], k[1], k[2])};
           }),
           py::arg("label"), py::arg("k"))
      .def_readonly("label", &KPathPoint::label)
      .def_property_readonly(
          "k", [](py::object self) { return triple_view(self.cast<const KPathPoint&>().k.data(), self); }, "fractional")
      .def("__repr__", [](const KPathPoint& p) {
        return "<qorn.KPathPoint " + p.label + " (" + std::to_string(p.k[0]) + ", " + std::to_string(p.k[1]) + ", " +
               std::to_string(p.k[2]) + ")>";
      });
  module.def("parse_k_path", &parse_k_path, py::arg("text"),
             "\"G 0 0 0, X 0.5 0 0\": labelled points, fractional coordinates (as qorn-bands --path)");
  module.def("default_k_path", &default_k_path, py::arg("model"),
             "Γ and the face and edge centres of the plane of largest dispersion, then its normal");

  py::class_<PathView>(module, "BandPath",
                       "Bands along the k path: k (fractional), distance (1/Å, cumulative Cartesian length), "
                       "energies (eV, samples x bands), labels of the corners")
      .def_property_readonly(
          "k",
          [](py::object self) {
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
            return view(r.path_energies.data(), {static_cast<py::ssize_t>(r.path_distance.size()), band_count(r)},
                        self);
          },
          "band energies (eV), samples x bands, each row ascending")
      .def_property_readonly(
          "labels",
          [](const PathView& p) {
            std::vector<std::pair<std::string, double>> ticks;
            for (const PathTick& t : p.run->result.along_path.ticks) ticks.emplace_back(t.label, t.distance);
            return ticks;
          },
          "corners of the path: (label, distance in 1/Å); G stands for Γ");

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

  py::class_<BandsRun, std::shared_ptr<BandsRun>>(
      module, "BandsResult",
      "Tight-binding bands of one orbital per molecule (qorn.bands).  Energies in eV, k fractional "
      "(k = k1 b1 + k2 b2 + k3 b3, b_i . a_j = 2 pi delta_ij).")
      .def_property_readonly("source", [](const BandsRun& r) { return r.result.source; })
      .def_property_readonly("orbital", [](const BandsRun& r) { return r.result.model.orbital; })
      .def_property_readonly(
          "bands",
          [](const BandsRun& r) {
            std::vector<std::pair<double, double>> edges;
            for (const BandRange& b : r.result.ranges) edges.emplace_back(b.min, b.max);
            return edges;
          },
          "(min, max) of each band over the k mesh and the path (eV), lowest band first")
      .def_property_readonly("fermi_energy", [](const BandsRun& r) { return r.result.fermi; },
                             "E_F (eV) for electrons_per_molecule, None without a filling")
      .def_property_readonly("electrons_per_molecule", [](const BandsRun& r) { return r.result.electrons; })
      .def_property_readonly("path", [](std::shared_ptr<BandsRun> r) { return PathView{std::move(r)}; })
      .def_property_readonly(
          "model", [](py::object self) { return reference(run_of(self)->result.model, self); }, "the TightBindingModel")
      .def_property_readonly(
          "k_path", [](const BandsRun& r) { return r.result.path; }, "the corners of the path (KPathPoint list)")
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
          "lattice", [](py::object self) { return eigen_view(run_of(self)->result.model.lattice, self); },
          "lattice vectors a_i as rows (Å)")
      .def_property_readonly(
          "reciprocal_vectors",
          [](py::object self) { return eigen_view(run_of(self)->result.model.reciprocal, self); },
          "reciprocal vectors b_i as rows (1/Å, b_i . a_j = 2 pi delta_ij)")
      .def_property_readonly(
          "mesh", [](const BandsRun& r) { return r.result.mesh.divisions; }, "k-mesh divisions along a*, b*, c*")
      .def(
          "effective_masses",
          [](const BandsRun& r, const std::string& carrier) {
            const std::vector<Carrier> wanted = carriers(setting("carrier", carrier), carrier);
            std::vector<nlohmann::json> masses;
            {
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
      .def("plot", &plot_bands, py::arg("ax") = py::none(),
           "draws the bands along the path on a matplotlib axis (a new figure when none is given), with the "
           "corners marked and E_F dashed when known; returns the axis")
      .def(
          "to_json", [](const BandsRun& r) { return bands::json_report(r.result).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n"; },
          "the JSON document qorn-bands --json writes for the same input and options")
      .def("__repr__", [](const BandsRun& r) {
        return "<qorn.BandsResult " + r.result.model.orbital + " of " + r.result.source + ": " +
               std::to_string(r.result.model.size()) + " bands>";
      });

  const BandsOptions defaults;
  py::class_<BandsOptions> options_class(module, "BandsOptions",
                                  "The options of qorn-bands, checked as the command line checks them; the defaults "
                                  "are the command's, None its automatic choice.");
  options_class
      .def(py::init(&bands_options), py::arg("orbital") = defaults.model.orbital,
           py::arg("coupling") = std::string(coupling_name(defaults.model.coupling)),
           py::arg("onsite") = std::string(onsite_name(defaults.model.onsite)), py::arg("path") = py::none(),
           py::arg("path_points") = defaults.path_points, py::arg("mesh") = py::none(),
           py::arg("dos_width") = py::none(), py::arg("electrons_per_molecule") = py::none(),
           py::arg("fermi_plane") = py::none(), py::arg("fermi_grid") = defaults.fermi_grid,
           py::arg("masses") = py::none(),
           "path: KPathPoint list (None: default_k_path); dos_width in meV (None: 2 % of the band span, at least "
           "1 meV); masses: \"holes\", \"electrons\" or \"both\"")
      .def_readonly("model", &BandsOptions::model, "TightBindingOptions: orbital, coupling, onsite")
      .def_readonly("path", &BandsOptions::path)
      .def_readonly("path_points", &BandsOptions::path_points, "k points along the whole path")
      .def_readonly("mesh", &BandsOptions::mesh, "k-mesh divisions per coupled axis")
      .def_readonly("dos_width", &BandsOptions::dos_width_mev, "Gaussian width of the DOS (meV)")
      .def_readonly("electrons_per_molecule", &BandsOptions::electrons, "filling, both spins")
      .def_readonly("fermi_grid", &BandsOptions::fermi_grid, "grid cells per side of the Fermi section")
      .def_property_readonly("masses", [](const BandsOptions& o) {
        std::vector<std::string> names;
        for (const Carrier c : o.masses) names.push_back(carrier_name(c));
        return names;
      });
  comparable(options_class);

  module.def(
      "analyse_bands",
      [](const CouplingTable& table, const std::optional<BandsOptions>& options, const py::object& progress) {
        return analyse_table(table, options.value_or(BandsOptions{}), progress);
      },
      py::arg("table"), py::arg("options") = py::none(), py::arg("progress") = py::none(),
      "the bands of one orbital of a CouplingTable and what follows from them, as qorn-bands computes them; "
      "progress lines go to progress(text) or sys.stderr");
}

}  // namespace qorn::python
