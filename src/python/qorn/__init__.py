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
    BandsOptions, analyse_bands -> BandsResult           the bands and what follows
    MobilityOptions, carrier_mobility -> MobilityResult, hopping_network -> HoppingNetwork,
    hopping_mobility, band_mobility, transient_localisation   the mobility models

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
EhtOptions, PairOptions, CouplingOptions, BandsOptions, MobilityOptions, ...), and every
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
from ._qorn import (CouplingGradient, CrystalDisorder, DisorderOptions, RigidBody, coupling_gradients,  # noqa: F401
                    rigid_body, rigid_body_moved)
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
                    TightBindingOptions, analyse_bands, atom_distances_bohr, axis_dispersion_weights, band_energies,
                    basis_functions, bloch_hamiltonian, build_molecules, cartesian_k, cell_volume, centroid,
                    check_cell, coupling_table, coupling_table_json, coupling_table_units, crystal_orbitals,
                    default_eht_parameters, default_k_path, evaluable_shell, find_pairs, formula, fractional_k,
                    lattice_vectors, mo_overlap, overlap_matrix, p1_crystal, pair_coupling, parse_coupling_table,
                    parse_k_path, read_cif, read_cif_text, read_coupling_table, read_eht_parameters, read_structure,
                    reciprocal_vectors, run_eht, slater_overlap, tight_binding_model, translated)
from ._qorn import (BOLTZMANN_EV_PER_K, DEFAULT_SUPERCELL_LENGTH_ANGSTROM, HBAR_EV_S,  # noqa: F401
                    MOST_SUPERCELL_SITES, BandMobility, HoppingNetwork, KineticMonteCarloOptions, MobilityOptions,
                    MobilityResult, MobilityTensor, NetworkBond, PrincipalMobility, SupercellBond,
                    TransientLocalisation, TransientOptions, band_mobility, carrier_mobility,
                    MullikenPopulations, eht_parameter_sources, function_label, mulliken_populations,
                    check_mobility_options, hopping_mobility, hopping_network, kinetic_monte_carlo_mobility,
                    marcus_rate, mobility_tensor, stationary_occupations, transient_length_squared,
                    transient_localisation, transient_supercell)

__all__ = [name for name in dir(_qorn) if not name.startswith("_") and name not in
           ("eht_file", "eht_molecule", "crystal_file", "crystal_structure")] + \
    ["eht", "crystal", "bands", "mobility", "dimer_coupling", "dft_couplings", "dft_reorganisation"]


def __getattr__(name):
    """qorn.dft_couplings and qorn.dft_reorganisation, loaded when first asked for: the submodules,
    each callable as its function."""
    if name in ("dft_couplings", "dft_reorganisation"):
        # import_module, not "from . import": that form asks this function again before importing.
        return importlib.import_module("." + name, __name__)
    raise AttributeError(f"module 'qorn' has no attribute '{name}'")


# The library's defaults, read once from its default-constructed options.
_EHT = EhtOptions()
_PAIRS = PairOptions()
_COUPLINGS = CouplingOptions()
_BANDS = BandsOptions()
_DISORDER = DisorderOptions()
_MOBILITY = MobilityOptions()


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
            orbitals=tuple(_COUPLINGS.orbitals), model=None, parameters=(), jobs=None, progress=None,
            disorder=False, temperature=_DISORDER.temperature_K):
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
    disorder    also the thermal fluctuation sigma of every t_eff and the energy of the
                vibrations behind it, as qorn-crystal --disorder (GFN-FF, the xtb library)
    temperature K, of the disorder

    Returns a CrystalResult: molecules, pairs, classes (the CouplingTable's values),
    coupling_table (the CouplingTable, with sigma when asked for), disorder (the
    CrystalDisorder: gradients, lattice modes and sigma as numpy arrays, or None),
    to_records(), to_json().
    The command's warnings (disorder, missing hydrogen atoms) are issued as UserWarning.
    """
    files = _files(parameters)
    model = default_coupling_model() if model is None else str(model)
    jobs = 0 if jobs is None else int(jobs)
    pairs = PairOptions(cutoff_angstrom=cutoff)
    couplings = CouplingOptions(orbitals=list(orbitals), classic_energy=energy)
    vibrations = DisorderOptions(temperature_K=temperature) if disorder else None
    if _is_path(structure):
        result = _qorn.crystal_file(os.fspath(structure), pairs, couplings, model, files, jobs, vibrations, progress)
    else:
        if not isinstance(structure, Crystal):
            _require_atoms(structure, "a CIF file, a Crystal")
            if not hasattr(structure, "get_scaled_positions") or not hasattr(structure, "cell"):
                raise TypeError("structure: expected an ase.Atoms with a cell")
            # The cell checked first: a flat one has no fractional positions.
            cell = CellParameters(*structure.cell.cellpar())
            check_cell(cell, _atoms_name(structure))
            structure = p1_crystal(_atoms_name(structure), cell, structure.get_chemical_symbols(),
                                   structure.get_scaled_positions(wrap=True))
        result = _qorn.crystal_structure(structure, pairs, couplings, model, files, jobs, vibrations, progress)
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


def mobility(pairs, orbital=_MOBILITY.orbital, coupling=_MOBILITY.coupling, temperature=_MOBILITY.temperature,
             model=_MOBILITY.model, *, lambda_=None, kmc=False, trajectories=None, hops=None, seed=None, tau=None,
             disorder_ratio=None, omega=None, realisations=None, supercell=None):
    """The charge-carrier mobility tensor of a pair table, as qorn-mobility computes it.

    pairs           a pair-table file (qorn-crystal --json), a CouplingTable, a CrystalResult
                    (qorn.crystal) or a dict of the JSON
    orbital         "HOMO" (holes) or "LUMO" (electrons)
    coupling        "t_eff" or "t"
    temperature     K
    model           "hopping", "band" or "transient"
    lambda_         hopping: the reorganisation energy of every bond (eV; `lambda` is a Python
                    word); None: the molecules' own from the table
    kmc             hopping: kinetic Monte Carlo (with trajectories, hops, seed) instead of the
                    exact steady state
    tau             band: the relaxation time (fs)
    disorder_ratio, omega (meV), realisations, supercell=(N1, N2, N3)
                    transient: the settings of transient localisation
    seed            the random numbers of kmc and of the transient model

    The settings make a MobilityOptions (KineticMonteCarloOptions, TransientOptions, whose
    defaults they take), and carrier_mobility computes on the table; every check is the
    library's (docs/qorn-mobility.md).  Returns the document qorn-mobility --json writes, as a
    dict: "model", "orbital", "temperature", "units", "tensor" (cm2/(V s), Cartesian frame of
    the table), "principal", "axes" (a, b, c), and for kmc and the transient model "error".
    The command's warnings (a band mobility whose k mesh did not converge) are issued as
    UserWarning.  qorn.carrier_mobility(table, options) gives the MobilityResult itself.
    """
    # None leaves the library's default, MobilityOptions()'s.
    orbital = _MOBILITY.orbital if orbital is None else orbital
    coupling = _MOBILITY.coupling if coupling is None else coupling
    temperature = _MOBILITY.temperature if temperature is None else temperature
    model = _MOBILITY.model if model is None else model
    walks = {name: value for name, value in (("trajectories", trajectories), ("hops", hops)) if value is not None}
    if walks and not kmc:
        raise ValueError(" and ".join(walks) + " set up kmc: expected kmc=True with them")
    if seed is not None and not kmc and model != "transient":
        raise ValueError("seed belongs to kmc and model=\"transient\": expected one of them with it")
    seeded = {} if seed is None else {"seed": seed}
    localisation = {name: value for name, value in (("disorder_ratio", disorder_ratio), ("omega_meV", omega),
                                                    ("realisations", realisations), ("supercell", supercell))
                    if value is not None}
    # An explicit ratio or omega overrides the table's own disorder, as on the command line.
    if disorder_ratio is not None:
        localisation["table_sigma"] = False
    if omega is not None:
        localisation["table_omega"] = False
    options = MobilityOptions(
        orbital=orbital, coupling=coupling, temperature=temperature, model=model, lambda_=lambda_,
        kmc=KineticMonteCarloOptions(**walks, **seeded) if kmc else None, tau_fs=tau,
        transient=TransientOptions(**localisation, **seeded) if model == "transient" or localisation else None)
    result = carrier_mobility(_coupling_table(pairs), options)
    for text in result.warnings:
        warnings.warn(f"{result.source}: warning: {text}", UserWarning, stacklevel=2)
    return result.to_dict()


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
    return analyse_bands(table, options, progress)
