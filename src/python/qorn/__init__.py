"""qorn: charge transport in molecular crystals from Python.

The C++ library's values and stages under their own names, and the three
tools as compositions of them:

    Molecule, Basis, Shell, ExponentTerm, MoSet          the overlap engine's inputs
    read_xyz, parse_xyz -> XyzMolecule                   XYZ files
    slater_overlap, overlap_matrix, mo_overlap           the overlap engine
    EhtOptions, run_eht -> EhtResult                     extended-Hückel MOs
    read_structure, read_cif -> Crystal, build_molecules -> MolecularCrystal
    find_pairs -> PairTable, crystal_orbitals, pair_coupling, coupling_table
    coupling_model, parse_coupling_model -> CouplingModel, coupling_orbitals
                                                         the coupling models
    molecule_orbitals -> PlacedOrbitals, moved_orbitals, placed_dimer_coupling
                                                         the dimer kernel
    dimer_coupling_matrices -> DimerCouplingMatrices, orthogonalised_coupling
                                                         the kernel over every orbital pair
    CouplingTable, read_coupling_table, parse_coupling_table, coupling_table_json
    tight_binding_model -> TightBindingModel, band_energies, bloch_hamiltonian

    eht(structure, charge=0, k=1.75, weighted=True)            like qorn-eht
    crystal(structure, cutoff=5.0, energy=-10.0, model=None)   like qorn-crystal
    bands(pairs, orbital="HOMO", coupling="t_eff",
          electrons_per_molecule=None, path=None)              like qorn-bands
    mobility(pairs, orbital="HOMO", model="hopping", ...)      like qorn-mobility
    dimer_coupling(a, b, model=None, orbitals=("HOMO", "LUMO")) the couplings of one dimer

with the xtb library (xtb_available(): when the module was built with it)
GFN-xTB couplings and reorganisation energies:

    xtb_dimer_coupling(a, b, method="gfn2-xtb", orbitals=["HOMO", "LUMO"])
    reorganisation(molecule, method="gfn2-xtb") -> {"hole", "electron", ...}

and DFT reference couplings with Psi4 (imported on first use, not here):

    dft_couplings(a, b) or dft_couplings(crystal, pairs=None)  python3 -m qorn.dft_couplings
    dft_reorganisation(molecule, functional="B3LYP", basis="6-31G*") -> {"hole", "electron", ...}

Every default is the C++ library's (its option structs, bound as
EhtOptions, PairOptions, CouplingOptions, BandsOptions, ...), and every
check is the library's.  Units are the commands': Å, eV, Slater exponents
in 1/bohr, the DOS width in meV; k in fractional reciprocal coordinates.
Bad input raises ValueError, a file that cannot be read OSError
(FileNotFoundError, ...), with the diagnostic the command prints.  Arrays
are read-only numpy views of the C++ values.  Progress (crystal pairs, band
meshes) goes to sys.stderr or to a `progress` callable.  The results of the
tools have to_json(), the document the command's --json writes.
"""

import importlib
import json
import os
import warnings

from . import _qorn
from ._qorn import (CouplingMethod, CouplingModel, DimerCouplingMatrices, PlacedOrbitals, RigidMotion,  # noqa: F401
                    axis_rotation, coupling_model, coupling_model_names, coupling_orbitals, default_coupling_model,
                    dimer_coupling_matrices, dimer_orbitals, molecule_orbitals, moved_orbitals,
                    orthogonalised_coupling, parse_coupling_model, placed_dimer_coupling, reorganisation,
                    xtb_available, xtb_dimer_coupling)
from ._qorn import HARTREE_IN_EV, XTB_DEGENERACY_EV, XyzMolecule, parse_xyz, read_xyz  # noqa: F401
from ._qorn import (CLASSIC_CUTOFF_BOHR, MAX_ANGULAR_MOMENTUM, MAX_PRINCIPAL_QUANTUM_NUMBER, NO_CUTOFF, Atom,
                    AtomSite, BandPath, BandsOptions, BandsResult, Basis, BasisFunction, BasisOverlap, CellMolecule,
                    CellParameters, CouplingOptions, CouplingTable, CouplingTableClass, CouplingTableMolecule,
                    CouplingTableOrigin, CouplingTablePair, Crystal, CrystalOrbitals, CrystalResult, DensityOfStates,
                    EhtElement, EhtOptions, EhtParameters, EhtResult, EhtRun, EhtShellParameters, ExponentTerm, Hopping,
                    KPathPoint, Lattice, MolecularCrystal, Molecule, MoleculeOptions, MoleculeOrbitals, MoleculePair,
                    MoOverlapResult, MoSet, OrbitalCoupling, OverlapOptions, PairClass, PairCoupling, PairOptions,
                    PairOverlap, PairTable, RejectedPair, Shell, SlaterFunction, SymmetryOperation, TightBindingModel,
                    TightBindingOptions, analyse, atom_distances_bohr, axis_dispersion_weights, band_energies,
                    basis_functions, bloch_hamiltonian, build_molecules, cartesian_k, cell_volume, centroid,
                    check_cell, coupling_table, coupling_table_json, coupling_table_units, crystal_orbitals,
                    default_eht_parameters, default_k_path, evaluable_shell, find_pairs, formula, fractional_k,
                    lattice_vectors, mo_overlap, overlap_matrix, p1_crystal, pair_coupling, parse_coupling_table,
                    parse_k_path, read_cif, read_cif_text, read_coupling_table, read_eht_parameters, read_structure,
                    reciprocal_vectors, run_eht, slater_overlap, tight_binding_model, translated)

__all__ = [name for name in dir(_qorn) if not name.startswith("_") and name not in
           ("eht_file", "eht_molecule", "crystal_file", "crystal_structure", "mobility_document")] + \
    ["eht", "crystal", "bands", "mobility", "dimer_coupling", "dft_couplings", "dft_reorganisation"]


def __getattr__(name):
    """qorn.dft_couplings and qorn.dft_reorganisation, loaded when first asked for: the submodules,
    each callable as its function."""
    if name in ("dft_couplings", "dft_reorganisation"):
        # import_module, not "from . import": that form asks this function again before importing.
        return importlib.import_module("." + name, __name__)
    raise AttributeError(f"module 'qorn' has no attribute '{name}'")

_QUANTITIES = ("S", "S_classic", "t", "J", "t_eff")

# The library's defaults, read once from its default-constructed options.
_EHT = EhtOptions()
_PAIRS = PairOptions()
_COUPLINGS = CouplingOptions()
_BANDS = BandsOptions()


def _is_path(value):
    return isinstance(value, (str, os.PathLike))


def _files(parameters):
    """Parameter files: one path, or a sequence of them."""
    return [os.fspath(parameters)] if _is_path(parameters) else [os.fspath(p) for p in parameters]


def _atoms_name(atoms):
    return f"ase.Atoms({atoms.get_chemical_formula()})"


def _require_atoms(structure, what):
    if not (hasattr(structure, "get_chemical_symbols") and hasattr(structure, "get_positions")):
        raise TypeError(f"structure: expected {what} or an ase.Atoms, found {type(structure).__name__}")


def _molecule(structure, what):
    """A Molecule, or an ase.Atoms as one (positions in Å)."""
    if isinstance(structure, Molecule):
        return structure
    if not (hasattr(structure, "get_chemical_symbols") and hasattr(structure, "get_positions")):
        raise TypeError(f"{what}: expected a Molecule or an ase.Atoms, found {type(structure).__name__}")
    return Molecule(structure.get_chemical_symbols(), structure.get_positions())


def dimer_coupling(a, b, model=None, orbitals=("HOMO", "LUMO"), energy=_COUPLINGS.classic_energy):
    """The couplings of one dimer under a coupling model, through the kernel qorn-crystal computes
    every pair with.

    a, b      the two molecules as they stand: each a Molecule or an ase.Atoms (positions in Å)
    model     a CouplingModel or a model's name ("eht", "calibrated", "gfn1-xtb",
              "gfn2-xtb"); None for the tools' default (default_coupling_model())
    orbitals  orbital names: HOMO, LUMO, HOMO-n, LUMO+n
    energy    E of the classic estimate t = E S (eV)

    Returns a dict by orbital name of OrbitalCoupling (S, S_classic, t, J, t_eff, e_A, e_B; eV).
    When b is a translated copy of a it carries a's orbitals, so that the signs are physical;
    otherwise each molecule's orbitals have a phase of their own and only |S|, |J|, |t_eff| mean
    something.
    """
    if not isinstance(model, CouplingModel):
        model = coupling_model(default_coupling_model() if model is None else str(model))
    options = CouplingOptions(orbitals=list(orbitals), classic_energy=energy)
    placed_a, placed_b = dimer_orbitals(_molecule(a, "a"), _molecule(b, "b"), model, options)
    return dict(zip(options.orbitals, placed_dimer_coupling(placed_a, placed_b, model, options)))


def eht(structure, charge=_EHT.charge, k=_EHT.k, weighted=_EHT.weighted, *, parameters=(), classic_cutoff=False):
    """Extended-Hückel MOs of one molecule, as qorn-eht.

    structure       XYZ file (path), a Molecule, or an ase.Atoms (positions in Å)
    charge          total charge (e)
    k               Wolfsberg-Helmholz constant
    weighted        weighted formula K' = K + D^2 + D^4 (1 - K) (True) or plain K
    parameters      parameter files replacing or adding elements of the built-in table
    classic_cutoff  leave out atom pairs beyond CLASSIC_CUTOFF_BOHR (10 bohr), as the
                    classic qorn program does

    Returns an EhtRun: levels (eV), occupations, homo, lumo (indices from 0),
    coefficients (levels x basis), overlap, basis (dicts), mulliken, result (the
    EhtResult), to_json().
    """
    files = _files(parameters)
    options = EhtOptions(charge=charge, k=k, weighted=weighted,
                         cutoff_bohr=CLASSIC_CUTOFF_BOHR if classic_cutoff else _EHT.cutoff_bohr)
    if _is_path(structure):
        return _qorn.eht_file(os.fspath(structure), options, files)
    if isinstance(structure, Molecule):
        return _qorn.eht_molecule(f"Molecule({len(structure)} atoms)", structure, options, files)
    _require_atoms(structure, "an XYZ file, a Molecule")
    molecule = Molecule(structure.get_chemical_symbols(), structure.get_positions())
    return _qorn.eht_molecule(_atoms_name(structure), molecule, options, files)


def crystal(structure, cutoff=_PAIRS.cutoff_angstrom, energy=_COUPLINGS.classic_energy, *,
            orbitals=tuple(_COUPLINGS.orbitals), model=None, parameters=(), jobs=None, progress=None):
    """Molecules of a crystal and the frontier-orbital couplings of neighbouring pairs,
    as qorn-crystal.

    structure   CIF, PDB or POSCAR file (path), a Crystal (read_structure, read_cif,
                p1_crystal), or an ase.Atoms with its cell: every atom is taken as a
                site of space group P1 (the identity its only operation)
    cutoff      closest atom-atom contact of a pair (Å)
    energy      E of the classic estimate t = E S (eV)
    orbitals    orbital names: HOMO, LUMO, HOMO-n, LUMO+n
    model       coupling model (docs/couplings.md): "eht", the standard extended-Hückel
                parameters; "calibrated", the same Hamiltonian fitted to DFT couplings;
                "gfn1-xtb", "gfn2-xtb", GFN-xTB dimer calculations (when built with the
                xtb library); None for qorn-crystal's default (default_coupling_model())
    parameters  EHT parameter files over the model's table
    jobs        threads for the pairs (default: the processors of the machine)
    progress    None: the command's progress lines on sys.stderr (for runs longer than a
                second); or a callable, called as progress(done, total) after each pair

    Returns a CrystalResult: molecules, pairs, classes (dicts with the keys of the
    qorn-crystal JSON), coupling_table (the CouplingTable), to_records(), to_json().
    The command's warnings (disorder, missing hydrogen atoms) are issued as UserWarning.
    """
    files = _files(parameters)
    model = default_coupling_model() if model is None else str(model)
    jobs = 0 if jobs is None else int(jobs)
    pairs = PairOptions(cutoff_angstrom=cutoff)
    couplings = CouplingOptions(orbitals=list(orbitals), classic_energy=energy)
    if _is_path(structure):
        result = _qorn.crystal_file(os.fspath(structure), pairs, couplings, model, files, jobs, progress)
    else:
        if not isinstance(structure, Crystal):
            _require_atoms(structure, "a CIF file, a Crystal")
            if not hasattr(structure, "get_scaled_positions") or not hasattr(structure, "cell"):
                raise TypeError("structure: expected an ase.Atoms with a cell")
            structure = p1_crystal(_atoms_name(structure), CellParameters(*structure.cell.cellpar()),
                                   structure.get_chemical_symbols(), structure.get_scaled_positions(wrap=True))
        result = _qorn.crystal_structure(structure, pairs, couplings, model, files, jobs, progress)
    # What qorn-crystal prints on standard error as warnings (disorder,
    # missing hydrogen atoms), as Python warnings; result.warnings keeps them.
    for text in result.warnings:
        warnings.warn(f"{result.source}: warning: {text}", UserWarning, stacklevel=2)
    return result


def _k_path(path):
    """A k path as KPathPoints: text as qorn-bands --path reads it, or points
    (label, (k1, k2, k3)) / KPathPoint."""
    if path is None:
        return None
    if isinstance(path, str):
        return parse_k_path(path)
    return [point if isinstance(point, KPathPoint) else KPathPoint(*point) for point in path]


def _coupling_table(pairs):
    if isinstance(pairs, CouplingTable):
        return pairs
    if isinstance(pairs, CrystalResult):
        return pairs.coupling_table
    if _is_path(pairs):
        return read_coupling_table(os.fspath(pairs))
    if isinstance(pairs, dict):
        return parse_coupling_table(json.dumps(pairs, indent=1), "pair table (dict)")
    raise TypeError("pairs: expected a pair-table file, a CouplingTable, a CrystalResult or a dict, found "
                    f"{type(pairs).__name__}")


def mobility(pairs, orbital=None, coupling=None, temperature=None, model=None, **options):
    """The charge-carrier mobility tensor of a pair table, as qorn-mobility computes it.

    pairs        a pair-table file (qorn-crystal --json), a CouplingTable, a CrystalResult
                 (qorn.crystal) or a dict of the JSON
    orbital      "HOMO" (holes) or "LUMO" (electrons)
    coupling     "t_eff" or "t"
    temperature  K
    model        "hopping", "band" or "transient"
    options      the command's other options by name, "-" as "_": lambda_=0.14 (eV; `lambda`
                 is a Python word), kmc=True, seed=1, tau=10 (fs), disorder_ratio=0.5,
                 omega=5 (meV), realisations=50, supercell=(8, 8, 4), trajectories, hops

    Every default and check is the command's (docs/qorn-mobility.md).  Returns the document
    qorn-mobility --json writes, as a dict: "model", "orbital", "temperature", "units",
    "tensor" (cm2/(V s), Cartesian frame of the table), "principal", "axes" (a, b, c), and for
    --kmc and the transient model "error".
    """
    named = dict(options, orbital=orbital, coupling=coupling, temperature=temperature, model=model)
    words = []
    for name, value in named.items():
        if value is None or value is False:
            continue
        flag = "--" + name.rstrip("_").replace("_", "-")
        if value is True:
            words.append(flag)
        elif isinstance(value, (tuple, list)):
            words += [flag, ",".join(str(v) for v in value)]
        else:
            words += [flag, str(value)]
    return json.loads(_qorn.mobility_document(_coupling_table(pairs), words))


def bands(pairs, orbital=_BANDS.model.orbital, coupling=_BANDS.model.coupling, electrons_per_molecule=None,
          path=None, *, onsite=_BANDS.model.onsite, mesh=None, path_points=_BANDS.path_points, dos_width=None,
          masses=None, fermi_plane=None, fermi_grid=_BANDS.fermi_grid, progress=None):
    """Tight-binding bands of one orbital per molecule from a pair table, as qorn-bands.

    pairs                   a pair-table JSON file (qorn-crystal --json), a CouplingTable,
                            a CrystalResult (its coupling_table), or the table as a dict
    orbital                 orbital of the table (HOMO, LUMO, ...)
    coupling                "t_eff" or "t"
    electrons_per_molecule  filling 0 < x <= 2 (both spins): Fermi energy and surface
    path                    k path: "G 0 0 0, X 0.5 0 0", [("G", (0, 0, 0)), ("X", (0.5, 0, 0))]
                            or KPathPoints (default: Γ and the face and edge centres of the
                            plane of largest dispersion, then its normal)
    onsite                  "levels" (orbital energies) or "equal" (all at their mean)
    mesh                    k-mesh divisions per coupled axis (default 20000, 400 or 60 for
                            1, 2 or 3 coupled axes)
    path_points             k points along the path
    dos_width               Gaussian width of the DOS in meV, as --dos-width (default 2 % of
                            the band span, at least 1 meV)
    masses                  "holes", "electrons" or "both": effective masses in to_json()
    fermi_plane             "ab", "bc" or "ac": plane of the Fermi-surface section
    fermi_grid              grid cells per side of that section
    progress                None: progress lines of long meshes on sys.stderr; or a
                            callable, called with each line of text

    Returns a BandsResult: bands [(min, max)], fermi_energy, path (k, distance, energies,
    labels), dos, fermi_surface, model, effective_masses(), plot(ax), to_json().
    """
    table = _coupling_table(pairs)
    options = BandsOptions(orbital=orbital, coupling=coupling, onsite=onsite, path=_k_path(path),
                           path_points=path_points, mesh=mesh, dos_width=dos_width,
                           electrons_per_molecule=electrons_per_molecule, fermi_plane=fermi_plane,
                           fermi_grid=fermi_grid, masses=masses)
    return analyse(table, options, progress)


def _to_records(self):
    """One flat dict per pair, for pandas.DataFrame: class, multiplicity, a, b,
    n1 n2 n3 (the cell of b), distance, contact (Å), then for each orbital
    ORBITAL_S, ORBITAL_S_classic, ORBITAL_t, ORBITAL_J, ORBITAL_t_eff (eV)."""
    multiplicity = {c["label"]: c["multiplicity"] for c in self.classes}
    records = []
    for pair in self.pairs:
        n1, n2, n3 = pair["translation"]
        record = {"class": pair["class"], "multiplicity": multiplicity[pair["class"]], "a": pair["a"],
                  "b": pair["b"], "n1": n1, "n2": n2, "n3": n3, "distance": pair["distance"],
                  "contact": pair["contact"]}
        for name in self.orbitals:
            for quantity in _QUANTITIES:
                record[f"{name}_{quantity}"] = pair[name][quantity]
        records.append(record)
    return records


def _tick_labels(labels):
    """Corners at one distance share a tick ("X|Y"); G is drawn as Γ."""
    ticks = []
    for label, distance in labels:
        shown = "Γ" if label == "G" else label
        if ticks and abs(ticks[-1][1] - distance) < 1e-12:
            ticks[-1] = (ticks[-1][0] + "|" + shown, distance)
        else:
            ticks.append((shown, distance))
    return ticks


def _plot(self, ax=None):
    """Draws the bands along the path on a matplotlib axis (a new figure when
    none is given), with the corners marked and E_F dashed when known.
    Returns the axis."""
    if ax is None:
        import matplotlib.pyplot as plt

        _, ax = plt.subplots(figsize=(6, 4.5))
    p = self.path
    ax.plot(p.distance, p.energies, color="C0", linewidth=1.5)
    ticks = _tick_labels(p.labels)
    for _, distance in ticks:
        ax.axvline(distance, color="0.75", linewidth=0.8, zorder=0)
    ax.set_xticks([d for _, d in ticks])
    ax.set_xticklabels([label for label, _ in ticks])
    ax.set_xlim(p.distance[0], p.distance[-1])
    if self.fermi_energy is not None:
        ax.axhline(self.fermi_energy, color="C3", linestyle="--", linewidth=1, label="$E_F$")
        ax.legend(loc="best")
    ax.set_xlabel("k along the path (1/Å)")
    ax.set_ylabel(f"{self.orbital} band energy (eV)")
    return ax


CrystalResult.to_records = _to_records
BandsResult.plot = _plot
