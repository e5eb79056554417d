// The crystal stage (qorn/lattice.hpp, qorn/crystal.hpp): a CIF's crystal,
// the molecules of its cell; and qorn.crystal, the run of qorn-crystal from
// a CIF or a Crystal (a structure handed over from Python in P1) to the
// pair couplings: CrystalResult.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/stl.h>

#include "python/progress.h"
#include "qorn/coupling_model.hpp"
#include "qorn/crystal_couplings.hpp"
#include "qorn/disorder.hpp"
#include "support/parallel.h"
#include "support/progress.h"
#include "python/values.h"
#include "qorn/crystal.hpp"
#include "qorn/structure.hpp"

namespace qorn::python {

namespace {

// One structure as qorn-crystal computes it, its dynamic disorder when
// asked for, and its coupling table.
struct CrystalRun {
  CrystalCouplings result;
  std::optional<CrystalDisorder> disorder;
  CouplingTable table;
};

std::shared_ptr<CrystalRun> finish(CrystalCouplings result, std::optional<CrystalDisorder> disorder) {
  auto run = std::make_shared<CrystalRun>();
  run->result = std::move(result);
  run->disorder = std::move(disorder);
  run->table = run->disorder ? with_disorder(coupling_table(run->result), *run->disorder) : coupling_table(run->result);
  return run;
}

// The run of one structure (`crystal`, or the CIF at `path`) with the
// progress of its pairs handed to Python: `progress(done, all)` after each
// pair, or without a callable the command's lines on sys.stderr.
std::shared_ptr<CrystalRun> run_crystal(const std::optional<std::string>& path, std::optional<Crystal> crystal,
                                        const PairOptions& pairs, const CouplingOptions& couplings,
                                        const std::string& model_name, const std::vector<std::string>& parameter_files,
                                        int jobs, const std::optional<DisorderOptions>& disorder,
                                        const py::object& progress) {
  if (disorder) check_disorder_options(*disorder);
  CrystalCouplingOptions options;
  options.pairs = pairs;
  options.couplings = couplings;
  options.threads = support::thread_count(jobs);
  const CouplingModel chosen = with_parameter_files(coupling_model(model_name), parameter_files);

  PythonCalls calls(progress.is_none() ? standard_error_writer() : progress);
  PythonLines lines(calls);
  const CouplingProgress report =
      progress.is_none() ? support::progress_lines(lines, path ? *path : crystal->source, "pairs")
                         : CouplingProgress([&calls](std::size_t done, std::size_t all) { calls(done, all); });
  std::shared_ptr<CrystalRun> run;
  {
    py::gil_scoped_release unlocked;
    CrystalCouplings result = path ? crystal_couplings(*path, chosen, options, report)
                                   : crystal_couplings(std::move(*crystal), chosen, options, report);
    std::optional<CrystalDisorder> vibrations;
    if (disorder) {
      const CouplingProgress disorder_report =
          progress.is_none() ? support::progress_lines(lines, result.crystal.source, "disorder of pairs")
                             : CouplingProgress{};
      vibrations = crystal_disorder(result, *disorder, disorder_report);
    }
    run = finish(std::move(result), std::move(vibrations));
    lines.finish();
  }
  calls.rethrow();
  return run;
}

// The crystal of a structure in P1: every atom a site, the identity the
// only operation.
Crystal p1_crystal(const std::string& name, const CellParameters& cell, const std::vector<std::string>& symbols,
                   const DoubleArray& fractional) {
  const std::vector<Vec3> positions = rows_of_three(fractional, name + ": fractional positions");
  if (positions.size() != symbols.size())
    throw InputError(name + ": expected one fractional position per atom symbol, found " +
                     std::to_string(symbols.size()) + " symbols and " + std::to_string(positions.size()) +
                     " positions");
  Crystal crystal;
  crystal.source = name;
  crystal.cell = cell;
  check_cell(crystal.cell, name);
  SymmetryOperation identity;
  for (std::size_t i = 0; i < 3; ++i) identity.rotation[i][i] = 1;
  identity.text = "x,y,z";
  crystal.operations = {identity};
  for (std::size_t a = 0; a < symbols.size(); ++a) {
    const std::string element = canonical_element(symbols[a]);
    if (element.empty())
      throw InputError(name + ": atom " + std::to_string(a + 1) + " has the symbol '" + symbols[a] +
                       "'; expected an element symbol");
    AtomSite site;
    site.label = element + std::to_string(a + 1);
    site.element = element;
    site.fractional = positions[a];
    crystal.sites.push_back(site);
  }
  return crystal;
}

std::shared_ptr<CrystalRun> run_of(const py::object& self) { return self.cast<std::shared_ptr<CrystalRun>>(); }

// Parts of a value `owner` holds, as a list of Python objects that keep it alive.
template <class T>
py::list references(const std::vector<T>& parts, py::handle owner) {
  py::list list;
  for (const T& part : parts) list.append(reference(part, owner));
  return list;
}

py::list records_of(const CrystalRun& run) {
  const CouplingTable& table = run.table;
  std::map<std::string, int> multiplicity;
  for (const CouplingTableClass& c : table.classes) multiplicity[c.label] = c.multiplicity;
  const std::pair<const char*, std::optional<double> PairCoupling::*> quantities[] = {
      {"S", &PairCoupling::S},         {"S_classic", &PairCoupling::S_classic},     {"t", &PairCoupling::t},
      {"J", &PairCoupling::J},         {"t_eff", &PairCoupling::t_eff},             {"sigma_eV", &PairCoupling::sigma_ev},
      {"hbar_omega_meV", &PairCoupling::hbar_omega_mev}};
  py::list records;
  for (const CouplingTablePair& pair : table.pairs) {
    py::dict record;
    record["class"] = pair.pair_class;
    record["multiplicity"] = multiplicity[pair.pair_class];
    record["a"] = pair.a;
    record["b"] = pair.b;
    record["n1"] = pair.translation[0];
    record["n2"] = pair.translation[1];
    record["n3"] = pair.translation[2];
    record["distance"] = pair.distance;
    record["contact"] = pair.contact;
    for (const std::string& name : run.result.orbitals.names) {
      const PairCoupling& c = pair.orbitals.at(name);
      for (const auto& [key, field] : quantities)
        if (c.*field) record[py::str(name + "_" + key)] = *(c.*field);
    }
    records.append(record);
  }
  return records;
}

void add_values(py::module_& module) {
  const CellParameters cubic;
  py::class_<CellParameters> cell(module, "CellParameters", "LatticeTranslation constants: a, b, c (Å), alpha, beta, gamma (degrees).");
  cell.def(py::init([](double a, double b, double c, double alpha, double beta, double gamma) {
             return CellParameters{a, b, c, alpha, beta, gamma};
           }),
           py::arg("a"), py::arg("b"), py::arg("c"), py::arg("alpha") = cubic.alpha, py::arg("beta") = cubic.beta,
           py::arg("gamma") = cubic.gamma)
      .def_readonly("a", &CellParameters::a)
      .def_readonly("b", &CellParameters::b)
      .def_readonly("c", &CellParameters::c)
      .def_readonly("alpha", &CellParameters::alpha)
      .def_readonly("beta", &CellParameters::beta)
      .def_readonly("gamma", &CellParameters::gamma)
      .def("__repr__", [](const CellParameters& p) {
        return "<qorn.CellParameters " + std::to_string(p.a) + " " + std::to_string(p.b) + " " + std::to_string(p.c) +
               " Å, " + std::to_string(p.alpha) + " " + std::to_string(p.beta) + " " + std::to_string(p.gamma) + "°>";
      });
  comparable(cell);
  module.def(
      "check_cell", [](const CellParameters& cell, const std::string& source) { check_cell(cell, source); },
      py::arg("cell"), py::arg("source"),
      "raises ValueError naming `source` for cell constants out of range or a cell no crystal has");

  py::class_<Lattice> lattice(module, "Lattice", "Lattice vectors a, b, c as rows (Å).");
  lattice
      .def(py::init([](const DoubleArray& vectors) {
             const Eigen::Matrix3d m = matrix3_of(vectors, "Lattice");
             Lattice l;
             for (int i = 0; i < 3; ++i)
               for (int j = 0; j < 3; ++j) l.vectors[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = m(i, j);
             return l;
           }),
           py::arg("vectors"))
      .def_property_readonly(
          "vectors", [](py::object self) { return view(self.cast<const Lattice&>().vectors[0].data(), {3, 3}, self); },
          "rows a, b, c (Å)");
  comparable(lattice);
  module.def("lattice_vectors", &lattice_vectors, py::arg("cell"),
             "the lattice of cell constants: a along x, b in the xy plane");
  module.def("cell_volume", &cell_volume, py::arg("lattice"), "Å^3");

  py::class_<SymmetryOperation> operation(module, "SymmetryOperation",
                                          "x -> W x + w on fractional coordinates, and its text (\"-x+1/2,y,-z\").");
  operation
      .def_property_readonly(
          "rotation",
          [](py::object self) { return view(self.cast<const SymmetryOperation&>().rotation[0].data(), {3, 3}, self); },
          "W, fractional")
      .def_property_readonly(
          "translation",
          [](py::object self) { return triple_view(self.cast<const SymmetryOperation&>().translation.data(), self); },
          "w, fractional")
      .def_readonly("text", &SymmetryOperation::text)
      .def("__repr__", [](const SymmetryOperation& o) { return "<qorn.SymmetryOperation " + o.text + ">"; });
  comparable(operation);

  py::class_<AtomSite> site(module, "AtomSite", "An atom site of a CIF, before symmetry.");
  site.def_readonly("label", &AtomSite::label)
      .def_readonly("element", &AtomSite::element, "canonical symbol")
      .def_property_readonly(
          "fractional", [](py::object self) { return triple_view(self.cast<const AtomSite&>().fractional.data(), self); })
      .def_readonly("occupancy", &AtomSite::occupancy)
      .def_readonly("disorder_group", &AtomSite::disorder_group, "0: not disordered")
      .def("__repr__", [](const AtomSite& s) { return "<qorn.AtomSite " + s.label + " " + s.element + ">"; });
  comparable(site);

  py::class_<Crystal> crystal(module, "Crystal",
                              "What a structure file says about a crystal, before any symmetry is applied "
                              "(read_structure, read_cif).");
  crystal.def_readonly("source", &Crystal::source)
      .def_readonly("format", &Crystal::format, "'CIF', 'PDB' or 'POSCAR'; empty for one built in memory")
      .def_readonly("name", &Crystal::name, "CIF data block, PDB ID code, POSCAR comment line")
      .def_readonly("cell", &Crystal::cell)
      .def_readonly("operations", &Crystal::operations, "the first is the identity")
      .def_readonly("sites", &Crystal::sites)
      .def("__repr__", [](const Crystal& c) {
        return "<qorn.Crystal " + c.source + " (data_" + c.name + "): " + std::to_string(c.sites.size()) + " sites, " +
               std::to_string(c.operations.size()) + " operations>";
      });
  comparable(crystal);
  module.def(
      "read_cif",
      [](const std::string& path) {
        py::gil_scoped_release unlocked;
        return read_cif(path);
      },
      py::arg("path"), "the first data block of a CIF with atom sites");
  module.def("read_cif_text", &read_cif_text, py::arg("text"), py::arg("source"),
             "the same from CIF text; `source` names it in diagnostics");
  module.def(
      "read_structure",
      [](const std::string& path) {
        py::gil_scoped_release unlocked;
        return read_structure(path);
      },
      py::arg("path"), "a CIF, a PDB file with a CRYST1 cell or a VASP 5 POSCAR/CONTCAR, the format told by content");
  module.def("p1_crystal", &p1_crystal, py::arg("name"), py::arg("cell"), py::arg("symbols"), py::arg("fractional"),
             "a Crystal in P1: every atom (element symbol, fractional position n x 3) a site, the identity the only "
             "operation");

  py::class_<CellMolecule>(module, "CellMolecule",
                           "A molecule of the reference cell: the image of a prototype under an operation plus a "
                           "lattice translation.")
      .def_property_readonly("molecule",
                             [](py::object self) { return reference(self.cast<const CellMolecule&>().molecule, self); },
                             "Cartesian, Å, whole")
      .def_readonly("prototype", &CellMolecule::prototype)
      .def_readonly("operation", &CellMolecule::operation)
      .def_readonly("translation", &CellMolecule::translation, "cell translation after the operation")
      .def_property_readonly(
          "centroid_fractional",
          [](py::object self) { return triple_view(self.cast<const CellMolecule&>().centroid_fractional.data(), self); },
          "in [0, 1)");

  const MoleculeOptions molecule_defaults;
  py::class_<MoleculeOptions>(module, "MoleculeOptions", "Options of build_molecules; the defaults are the library's.")
      .def(py::init([](double bond_tolerance, double merge_distance) {
             return MoleculeOptions{bond_tolerance, merge_distance};
           }),
           py::arg("bond_tolerance") = molecule_defaults.bond_tolerance,
           py::arg("merge_distance") = molecule_defaults.merge_distance)
      .def_readonly("bond_tolerance", &MoleculeOptions::bond_tolerance, "Å added to the sum of covalent radii")
      .def_readonly("merge_distance", &MoleculeOptions::merge_distance,
                    "Å: symmetry copies of a site closer than this are one atom");

  py::class_<MolecularCrystal>(module, "MolecularCrystal", "The discrete molecules of a crystal's unit cell.")
      .def_readonly("source", &MolecularCrystal::source)
      .def_readonly("lattice", &MolecularCrystal::lattice)
      .def_readonly("operations", &MolecularCrystal::operations)
      .def_property_readonly(
          "prototypes",
          [](py::object self) {
            py::list list;
            for (const Molecule& m : self.cast<const MolecularCrystal&>().prototypes) list.append(reference(m, self));
            return list;
          },
          "the symmetry-distinct molecules")
      .def_property_readonly(
          "molecules",
          [](py::object self) {
            py::list list;
            for (const CellMolecule& m : self.cast<const MolecularCrystal&>().molecules) list.append(reference(m, self));
            return list;
          },
          "the Z molecules of the cell")
      .def_readonly("z_prime", &MolecularCrystal::z_prime)
      .def_readonly("warnings", &MolecularCrystal::warnings, "disorder, missing hydrogen atoms")
      .def("__repr__", [](const MolecularCrystal& m) {
        return "<qorn.MolecularCrystal " + m.source + ": Z = " + std::to_string(m.molecules.size()) + ", " +
               std::to_string(m.prototypes.size()) + " prototypes>";
      });
  module.def(
      "build_molecules",
      [](const Crystal& crystal, std::optional<MoleculeOptions> options) {
        py::gil_scoped_release unlocked;
        return build_molecules(crystal, options.value_or(MoleculeOptions{}));
      },
      py::arg("crystal"), py::arg("options") = py::none(),
      "expands the sites by symmetry and rebuilds whole molecules across cell edges");
  module.def("centroid", &centroid, py::arg("molecule"), "unweighted mean of the positions (Å)");
  module.def("formula", &formula, py::arg("molecule"), "Hill order: \"C14H10\"");
}

void add_run(py::module_& module) {
  py::class_<CrystalRun, std::shared_ptr<CrystalRun>>(
      module, "CrystalResult",
      "Molecules of a crystal's cell and the couplings of neighbouring pairs (qorn.crystal).  Lengths in Å, "
      "energies in eV; dicts with the keys of the qorn-crystal JSON.")
      .def_property_readonly("source", [](const CrystalRun& r) { return r.result.crystal.source; })
      .def_property_readonly("orbitals", [](const CrystalRun& r) { return r.result.orbitals.names; },
                             "orbital names, in the order of the couplings")
      .def_property_readonly(
          "molecules", [](py::object self) { return references(run_of(self)->table.molecules, self); },
          "the coupling table's molecules of the cell (CouplingTableMolecule: formula, centroid, symmetry, "
          "prototype, atoms, orbital_energies in eV)")
      .def_property_readonly(
          "pairs", [](py::object self) { return references(run_of(self)->table.pairs, self); },
          "the coupling table's pairs a->b (CouplingTablePair: a, b, translation, pair_class, distance, contact "
          "in Å, orbitals: PairCoupling by name)")
      .def_property_readonly(
          "classes", [](py::object self) { return references(run_of(self)->table.classes, self); },
          "the coupling table's classes (CouplingTableClass: label, multiplicity, distance, contact, operation)")
      .def("to_records", &records_of,
           "one flat dict per pair, for pandas.DataFrame: class, multiplicity, a, b, n1 n2 n3 (the cell of b), "
           "distance, contact (Å), then for each orbital ORBITAL_S, ORBITAL_S_classic, ORBITAL_t, ORBITAL_J, "
           "ORBITAL_t_eff (eV) and, with the disorder, ORBITAL_sigma_eV and ORBITAL_hbar_omega_meV")
      .def_property_readonly(
          "disorder",
          [](py::object self) {
            const auto run = run_of(self);
            return run->disorder ? reference(*run->disorder, self) : py::object(py::none());
          },
          "the CrystalDisorder (gradients, sigma, lattice modes) when asked for, else None")
      .def_property_readonly(
          "lattice",
          [](py::object self) { return view(run_of(self)->result.molecules.lattice.vectors[0].data(), {3, 3}, self); },
          "lattice vectors a, b, c as rows (Å), a along x and b in the xy plane")
      .def_property_readonly("z_prime", [](const CrystalRun& r) { return r.result.molecules.z_prime; })
      .def_property_readonly("warnings", [](const CrystalRun& r) { return r.result.molecules.warnings; })
      .def_property_readonly(
          "coupling_table", [](py::object self) { return reference(run_of(self)->table, self); },
          "the pairs with their couplings as a CouplingTable, the value qorn.bands takes")
      .def_property_readonly(
          "crystal", [](py::object self) { return reference(run_of(self)->result.crystal, self); }, "the Crystal")
      .def_property_readonly(
          "molecular_crystal", [](py::object self) { return reference(run_of(self)->result.molecules, self); },
          "the MolecularCrystal")
      .def_property_readonly(
          "pair_table", [](py::object self) { return reference(run_of(self)->result.table, self); },
          "the PairTable (pairs and classes, before couplings)")
      .def(
          "to_json", [](const CrystalRun& r) { return coupling_table_json(r.table); },
          "the JSON document qorn-crystal --json writes for the same input")
      .def("__repr__", [](const CrystalRun& r) {
        return "<qorn.CrystalResult " + r.result.crystal.source + ": Z = " +
               std::to_string(r.result.molecules.molecules.size()) + ", " +
               std::to_string(r.result.table.pairs.size()) + " pairs in " +
               std::to_string(r.result.table.classes.size()) + " classes>";
      });

  module.def(
      "crystal_file",
      [](const std::string& path, const PairOptions& pairs, const CouplingOptions& couplings, const std::string& model,
         const std::vector<std::string>& parameters, int jobs, const std::optional<DisorderOptions>& disorder,
         const py::object& progress) {
        return run_crystal(path, std::nullopt, pairs, couplings, model, parameters, jobs, disorder, progress);
      },
      py::arg("path"), py::arg("pairs"), py::arg("couplings"), py::arg("model"), py::arg("parameters"),
      py::arg("jobs"), py::arg("disorder"), py::arg("progress"));
  module.def(
      "crystal_structure",
      [](Crystal crystal, const PairOptions& pairs, const CouplingOptions& couplings, const std::string& model,
         const std::vector<std::string>& parameters, int jobs, const std::optional<DisorderOptions>& disorder,
         const py::object& progress) {
        return run_crystal(std::nullopt, std::move(crystal), pairs, couplings, model, parameters, jobs, disorder,
                           progress);
      },
      py::arg("crystal"), py::arg("pairs"), py::arg("couplings"), py::arg("model"), py::arg("parameters"),
      py::arg("jobs"), py::arg("disorder"), py::arg("progress"));
}

}  // namespace

void add_crystal(py::module_& module) {
  add_values(module);
  add_run(module);
}

}  // namespace qorn::python
