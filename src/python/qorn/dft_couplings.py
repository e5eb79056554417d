"""Frontier-orbital couplings of molecular dimers from Kohn-Sham DFT (Psi4), by dimer projection.

    qorn.dft_couplings(a, b)                       one dimer: two molecules
    qorn.dft_couplings(crystal, pairs=None)        pairs of a qorn.crystal result
    python3 -m qorn.dft_couplings A.xyz B.xyz      the same from the command line

Method (E. F. Valeev, V. Coropceanu, D. A. da Silva Filho, S. Salman and
J.-L. Brédas, J. Am. Chem. Soc. 128, 9882 (2006)): monomer A and monomer B
each run alone in its own basis at its place in the dimer, then the dimer AB,
all with the same functional and basis, without recentring or reorienting,
in C1.  A's MO coefficients fill the first block of the dimer's AO basis
(A's atoms come first), B's the second; φ_A and φ_B are these vectors.  With
the dimer's AO overlap S and converged Kohn-Sham matrix F:

    J = φ_Aᵀ F φ_B     S_AB = φ_Aᵀ S φ_B     e_A = φ_Aᵀ F φ_A     e_B = φ_Bᵀ F φ_B
    t_eff = (J - S_AB (e_A + e_B)/2) / (1 - S_AB²)

for HOMO-HOMO and LUMO-LUMO, in eV (the library's hartree,
qorn.HARTREE_IN_EV = 27.211386245988 eV, CODATA 2018).  Charge 0, singlet, restricted Kohn-Sham (restricted
Hartree-Fock for the functional "HF").

Phase convention.  The signs of J, S and t_eff follow the MO phases, fixed
so: in each monomer MO the pivot is the first basis function, in atom order,
whose |coefficient| is within 0.1 % of the largest one (so a tie between
symmetry-equivalent atoms goes to the first of them), and the pivot
coefficient is made positive.  When B is a translated copy of A (same
elements in the same order, every atom moved by one vector), B takes A's
pivot, so φ_B is φ_A translated and the sign of t_eff is that of the
orbital's own tight-binding coupling.  Otherwise each monomer picks its
own pivot and only |t_eff| is meaningful.

Degenerate levels (benzene's e1g HOMO, ...): a monomer level within 5 meV of
the frontier level (qorn.XTB_DEGENERACY_EV, the window of the library's xTB
couplings) is counted in the frontier set.  The single-orbital
numbers then follow whichever combination the SCF returned; the record adds
the singular values of the set's block T = J - (E_A S + S E_B)/2 (E_A, E_B
the F blocks of each monomer's set), which do not depend on that choice.

Molecules are qorn.Molecule, XYZ files read by the library (qorn.read_xyz),
and a crystal's dimers are the crystal stage's own: the molecules of
qorn.build_molecules and the pairs of qorn.find_pairs, as a qorn.crystal
result holds them, molecule b moved by its pair's lattice translation.

psi4 is imported when first needed, not with the package: from the default
path, else from the folder `psi4 --psiapi-path` names.
"""

import argparse
import json
import os
import subprocess
import sys
import time

import numpy as np

import qorn
from qorn import Molecule  # noqa: F401  (the package's molecule, the one the callers build)

__all__ = ["dft_couplings", "crystal_dimers", "dimer_set", "read_xyz", "Settings", "HARTREE_EV"]

HARTREE_EV = qorn.HARTREE_IN_EV  # eV per hartree, CODATA 2018 (the library's)
DEGENERACY_EV = qorn.XTB_DEGENERACY_EV  # monomer levels this close to the frontier level count as one set
PIVOT_TOLERANCE = 1e-3  # relative: coefficients this close to the largest tie for the pivot
TRANSLATION_TOLERANCE_A = 1e-3  # Å: B is a translated copy of A when every atom moves by one vector to this
PROGRAM = "qorn.dft_couplings"

PHASE_CONVENTION = (
    "each monomer MO's pivot coefficient is positive; the pivot is the first basis function in atom order "
    "whose |coefficient| is within 0.1% of the largest; when B is a translated copy of A (same elements in "
    "the same order, one displacement vector) B uses A's pivot, so phi_B is phi_A translated")
FORMULA = ("J = phi_A^T F phi_B, S = phi_A^T S_AO phi_B, e_A = phi_A^T F phi_A, e_B = phi_B^T F phi_B, "
           "t_eff = (J - S (e_A + e_B)/2)/(1 - S^2); F, S_AO of the dimer; phi_A, phi_B the monomers' MOs "
           "placed in the dimer's AO basis (A's atoms first)")


class Settings:
    """Electronic-structure settings of a run (a value: compare with ==).

    functional      a Psi4 method name: "B3LYP", "PBE0", "HF", ...
    basis           a Psi4 basis name; "6-31G**" is 6-31G(d,p)
    threads         Psi4 threads
    memory          Psi4 memory, e.g. "2 GB"
    e_convergence   SCF energy convergence (hartree)
    d_convergence   SCF density convergence
    scf_type        Psi4 integral treatment: "df" (density fitting, Psi4's default for energies), "pk", ...
    """

    def __init__(self, functional="B3LYP", basis="6-31G**", threads=1, memory="2 GB", e_convergence=1e-6,
                 d_convergence=1e-6, scf_type="df"):
        self.functional = str(functional)
        self.basis = str(basis)
        self.threads = int(threads)
        self.memory = str(memory)
        self.e_convergence = float(e_convergence)
        self.d_convergence = float(d_convergence)
        self.scf_type = str(scf_type)
        if self.threads < 1:
            raise ValueError(f"threads: expected a positive integer, found {threads}")
        if not (self.e_convergence > 0 and self.d_convergence > 0):
            raise ValueError("e_convergence, d_convergence: expected positive numbers")

    def to_dict(self):
        return dict(self.__dict__)

    def __eq__(self, other):
        return isinstance(other, Settings) and self.__dict__ == other.__dict__

    def __repr__(self):
        return "Settings(" + ", ".join(f"{k}={v!r}" for k, v in self.__dict__.items()) + ")"


# --- molecules: qorn.Molecule ----------------------------------------------------------------------------

def _molecule_dict(molecule):
    return {"symbols": list(molecule.symbols), "positions": [[float(x) for x in p] for p in molecule.positions]}


def read_xyz(path):
    """An XYZ file (count, comment, then `symbol x y z` in Å) as a qorn.Molecule, by the library's reader."""
    return qorn.read_xyz(os.fspath(path)).molecule


def as_molecule(value, what="molecule"):
    """A qorn.Molecule from an XYZ path, an ase.Atoms, a qorn.Molecule or a (symbols, positions) pair."""
    if isinstance(value, qorn.Molecule):
        return value
    if isinstance(value, (str, os.PathLike)):
        return read_xyz(value)
    if hasattr(value, "get_chemical_symbols") and hasattr(value, "get_positions"):
        return qorn.Molecule(value.get_chemical_symbols(), value.get_positions())
    if isinstance(value, (tuple, list)) and len(value) == 2:
        return qorn.Molecule(list(value[0]), value[1])
    raise TypeError(f"{what}: expected an XYZ file, an ase.Atoms, a qorn.Molecule or (symbols, positions), "
                    f"found {type(value).__name__}")


def is_translated_copy(a, b, tolerance=TRANSLATION_TOLERANCE_A):
    """Whether b is a with every atom moved by one vector (same elements, same order)."""
    if a.symbols != b.symbols:
        return False
    shift = np.asarray(b.positions) - np.asarray(a.positions)
    return bool(np.all(np.abs(shift - shift.mean(axis=0)) < tolerance))


# --- crystal pairs: the crystal stage's molecules and pairs -----------------------------------------------

def read_cell(path):
    """A crystal structure file (CIF, PDB, POSCAR) as the library reads it: a qorn.Crystal."""
    return qorn.read_structure(os.fspath(path))


def cell_molecules(structure):
    """The whole molecules of a cell (a qorn.Crystal, or a structure file) as the crystal stage builds
    them: qorn.Molecule, Cartesian Å in qorn's frame (a along x, b in the xy plane), each centroid's
    fractional coordinates in [0, 1)."""
    if isinstance(structure, (str, os.PathLike)):
        structure = read_cell(structure)
    return [m.molecule for m in qorn.build_molecules(structure).molecules]


def crystal_dimers(crystal, pairs=None):
    """The dimers of a qorn.crystal result as dicts: id, pair (index, a, b, translation, class,
    distance) and a and b (qorn.Molecule, Cartesian Å in qorn's frame: the lattice of the result),
    the crystal stage's molecules (crystal.molecular_crystal) and pairs (crystal.pair_table), b placed
    in its cell by its lattice translation.

    pairs       None: the first pair of every class; "all"; or a list of pair indices (into
                crystal.pair_table.pairs) and class labels (the first pair of that class)
    """
    molecules = crystal.molecular_crystal.molecules
    table = crystal.pair_table
    lattice = np.array(crystal.lattice, dtype=float)
    dimers = []
    for index in _chosen_pairs(table, pairs):
        pair = table.pairs[index]
        label = table.classes[pair.pair_class].label
        translation = [int(n) for n in pair.translation]
        n1, n2, n3 = translation
        a = molecules[pair.a].molecule
        b = qorn.translated(molecules[pair.b].molecule, np.array(translation, dtype=float) @ lattice)
        dimers.append({
            "id": f"{label} {pair.a}->{pair.b} [{n1} {n2} {n3}]",
            "pair": {"index": index, "a": pair.a, "b": pair.b, "translation": translation, "class": label,
                     "distance": pair.distance},
            "a": a, "b": b,
        })
    return dimers


def _chosen_pairs(table, pairs):
    first = {c.label: c.representative for c in table.classes}
    if pairs is None:
        return list(first.values())
    if isinstance(pairs, str) and pairs == "all":
        return list(range(len(table.pairs)))
    if isinstance(pairs, (str, int)):
        pairs = [pairs]
    chosen = []
    for item in pairs:
        if isinstance(item, str):
            if item not in first:
                raise ValueError(f"pairs: no class '{item}' (classes: {', '.join(first)})")
            chosen.append(first[item])
        else:
            index = int(item)
            if not 0 <= index < len(table.pairs):
                raise ValueError(f"pairs: index {index} out of range (0..{len(table.pairs) - 1})")
            chosen.append(index)
    return chosen


# --- Psi4 -------------------------------------------------------------------------------------------------

_PSI4 = None


def _psi4():
    """The psi4 module: from the default path, else from `psi4 --psiapi-path`."""
    global _PSI4  # the imported module, cached: importing psi4 takes seconds
    if _PSI4 is not None:
        return _PSI4
    try:
        import psi4
    except ImportError:
        try:
            done = subprocess.run(["psi4", "--psiapi-path"], capture_output=True, text=True, check=True)
        except (OSError, subprocess.CalledProcessError) as error:
            raise ImportError(f"psi4: not importable and `psi4 --psiapi-path` failed ({error}); "
                              "Debian: apt-get install psi4") from None
        for line in done.stdout.splitlines():
            if "PYTHONPATH=" in line:
                for folder in line.split("PYTHONPATH=", 1)[1].split(":"):
                    folder = folder.strip().strip('"')
                    if folder and not folder.startswith("$") and folder not in sys.path:
                        sys.path.insert(0, folder)
        import psi4
    _PSI4 = psi4
    return psi4


def _geometry_text(molecule):
    atoms = "\n".join(f"{s} {x:.10f} {y:.10f} {z:.10f}" for s, (x, y, z) in zip(molecule.symbols, molecule.positions))
    return f"0 1\n{atoms}\nunits angstrom\nno_com\nno_reorient\nsymmetry c1\n"


def _scf(psi4, molecule, settings):
    """Energy (hartree), MO coefficients (AO x MO), MO energies (hartree), occupied count, overlap and
    Kohn-Sham matrices (AO x AO, hartree) and the basis function centres."""
    psi4.core.clean()
    geometry = psi4.geometry(_geometry_text(molecule))
    energy, wfn = psi4.energy(settings.functional, molecule=geometry, return_wfn=True)
    if wfn.nirrep() != 1:
        raise RuntimeError("psi4 ran in a point group other than C1")
    basis = wfn.basisset()
    result = {
        "energy": float(energy),
        "C": np.array(wfn.Ca().to_array()),
        "eps": np.array(wfn.epsilon_a().to_array()),
        "nocc": int(wfn.nalpha()),
        "S": np.array(wfn.S().to_array()),
        "F": np.array(wfn.Fa().to_array()),
        "centres": np.array([basis.function_to_center(i) for i in range(basis.nbf())]),
    }
    psi4.core.clean()
    return result


def _configure(psi4, settings, log):
    # Psi4 reports threads and memory in its output file: choose that file first.
    if log is None:
        psi4.core.be_quiet()
    else:
        psi4.core.set_output_file(os.fspath(log), True)
    psi4.set_num_threads(settings.threads, quiet=True)
    psi4.set_memory(settings.memory)
    psi4.core.clean_options()
    psi4.set_options({"basis": settings.basis, "scf_type": settings.scf_type,
                      "reference": "rhf" if settings.functional.lower() in ("hf", "scf") else "rks",
                      "e_convergence": settings.e_convergence, "d_convergence": settings.d_convergence,
                      "guess": "sad"})


# --- projection -------------------------------------------------------------------------------------------

def pivot(vector):
    """Index of the first component whose |value| is within PIVOT_TOLERANCE of the largest."""
    magnitude = np.abs(vector)
    return int(np.argmax(magnitude >= (1.0 - PIVOT_TOLERANCE) * magnitude.max()))


def _phased(vector, index):
    return vector if vector[index] >= 0 else -vector


def _frontier_set(eps, level):
    """Indices of the MOs whose energies lie within DEGENERACY_EV of eps[level]."""
    return [i for i in range(len(eps)) if abs(eps[i] - eps[level]) * HARTREE_EV < DEGENERACY_EV]


def project(mono_a, mono_b, dimer, translated):
    """The couplings (eV) of HOMO-HOMO and LUMO-LUMO from the monomers' and the dimer's SCF results."""
    na, nb = mono_a["C"].shape[0], mono_b["C"].shape[0]
    if na + nb != dimer["C"].shape[0]:
        raise RuntimeError(f"basis sizes: {na} + {nb} functions for the monomers, "
                           f"{dimer['C'].shape[0]} for the dimer")
    atoms_a = mono_a["centres"].max() + 1
    if not (np.array_equal(dimer["centres"][:na], mono_a["centres"])
            and np.array_equal(dimer["centres"][na:], mono_b["centres"] + atoms_a)):
        raise RuntimeError("the dimer's basis functions are not A's then B's, atom by atom")
    F, S = dimer["F"], dimer["S"]

    def embed(c, first):
        v = np.zeros((na + nb,) + c.shape[1:])
        v[first:first + c.shape[0]] = c
        return v

    couplings = {}
    for name, level_a, level_b in (("HOMO", mono_a["nocc"] - 1, mono_b["nocc"] - 1),
                                   ("LUMO", mono_a["nocc"], mono_b["nocc"])):
        ca = mono_a["C"][:, level_a]
        cb = mono_b["C"][:, level_b]
        pa = pivot(ca)
        ca = _phased(ca, pa)
        cb = _phased(cb, pa if translated else pivot(cb))
        phi_a, phi_b = embed(ca, 0), embed(cb, na)
        J = float(phi_a @ F @ phi_b)
        s = float(phi_a @ S @ phi_b)
        e_a = float(phi_a @ F @ phi_a)
        e_b = float(phi_b @ F @ phi_b)
        t_eff = (J - s * (e_a + e_b) / 2) / (1 - s * s)
        entry = {"J": J * HARTREE_EV, "S": s, "e_A": e_a * HARTREE_EV, "e_B": e_b * HARTREE_EV,
                 "t_eff": t_eff * HARTREE_EV,
                 "monomer_level_A": float(mono_a["eps"][level_a] * HARTREE_EV),
                 "monomer_level_B": float(mono_b["eps"][level_b] * HARTREE_EV)}
        set_a = _frontier_set(mono_a["eps"], level_a)
        set_b = _frontier_set(mono_b["eps"], level_b)
        entry["degeneracy_A"], entry["degeneracy_B"] = len(set_a), len(set_b)
        if len(set_a) > 1 or len(set_b) > 1:
            block_a, block_b = embed(mono_a["C"][:, set_a], 0), embed(mono_b["C"][:, set_b], na)
            j_block = block_a.T @ F @ block_b
            s_block = block_a.T @ S @ block_b
            t_block = j_block - (block_a.T @ F @ block_a @ s_block + s_block @ block_b.T @ F @ block_b) / 2
            entry["t_singular_values"] = [float(x) * HARTREE_EV for x in np.linalg.svd(t_block, compute_uv=False)]
        couplings[name] = entry
    eps, nocc = dimer["eps"], dimer["nocc"]
    levels = {"HOMO-1": eps[nocc - 2], "HOMO": eps[nocc - 1], "LUMO": eps[nocc], "LUMO+1": eps[nocc + 1]}
    couplings["dimer_levels"] = {k: float(v) * HARTREE_EV for k, v in levels.items()}
    return couplings


def _closest_contact(a, b):
    return float(np.min(np.linalg.norm(a.positions[:, None, :] - b.positions[None, :, :], axis=2)))


def _monomer_key(molecule):
    """Equal for a molecule and its translated copies (positions relative to the first atom, to 1e-6 Å)."""
    relative = np.round((molecule.positions - molecule.positions[0]) * 1e6).astype(np.int64)
    return tuple(molecule.symbols), relative.tobytes()


def _monomer(psi4, molecule, settings, cache):
    """A monomer's SCF, taken from `cache` when a translated copy of it has been run: the MOs in the
    atom-centred basis do not change when the molecule moves as a whole (Psi4's DFT grid is atom-centred
    and keeps its orientation), so a stack of copies costs one monomer run."""
    if cache is None:
        return _scf(psi4, molecule, settings)
    key = _monomer_key(molecule)
    if key not in cache:
        result = _scf(psi4, molecule, settings)
        cache[key] = {k: v for k, v in result.items() if k not in ("S", "F")}
    return cache[key]


def dimer_coupling(a, b, settings=None, log=None, cache=None):
    """One dimer: the record (a dict, energies in eV) of the couplings of molecules a and b.
    `cache` (a dict kept between calls with the same settings) reuses monomer runs of translated copies."""
    settings = settings or Settings()
    a, b = as_molecule(a, "a"), as_molecule(b, "b")
    if _closest_contact(a, b) < 0.5:
        raise ValueError("a and b: atoms closer than 0.5 Å (overlapping molecules)")
    psi4 = _psi4()
    _configure(psi4, settings, log)
    start = time.monotonic()
    dimer_molecule = qorn.Molecule(a.symbols + b.symbols, np.vstack([a.positions, b.positions]))
    if cache is None:
        cache = {}  # within one dimer: B a translated copy of A needs no run of its own
    mono_a = _monomer(psi4, a, settings, cache)
    mono_b = _monomer(psi4, b, settings, cache)
    dimer = _scf(psi4, dimer_molecule, settings)
    translated = is_translated_copy(a, b)
    record = {"a": _molecule_dict(a), "b": _molecule_dict(b), "translated_copy": translated,
              "centroid_distance": float(np.linalg.norm(np.mean(b.positions, axis=0) - np.mean(a.positions, axis=0))),
              "closest_contact": _closest_contact(a, b)}
    record.update(project(mono_a, mono_b, dimer, translated))
    record["energies_hartree"] = {"A": mono_a["energy"], "B": mono_b["energy"], "AB": dimer["energy"]}
    record["basis_functions"] = {"A": int(mono_a["C"].shape[0]), "B": int(mono_b["C"].shape[0])}
    record["wall_time_s"] = time.monotonic() - start
    return record


def conventions(settings):
    """What every record's numbers mean: the settings, units, formula and phase convention."""
    psi4 = _psi4()
    return {"program": f"Psi4 {psi4.__version__}", "settings": settings.to_dict(),
            "charge": 0, "multiplicity": 1, "units": {"energy": "eV", "length": "angstrom", "time": "s"},
            "hartree_eV": HARTREE_EV, "formula": FORMULA, "phase_convention": PHASE_CONVENTION,
            "degenerate_levels": f"monomer levels within {DEGENERACY_EV * 1000:g} meV of the frontier level "
                                 "form its set; t_singular_values: singular values of "
                                 "T = J - (E_A S + S E_B)/2 over the sets (eV)"}


def dft_couplings(a, b=None, *, pairs=None, functional="B3LYP", basis="6-31G**", threads=1,
                  memory="2 GB", e_convergence=1e-6, d_convergence=1e-6, scf_type="df", log=None,
                  progress=None):
    """Dimer-projection couplings of HOMO-HOMO and LUMO-LUMO (eV) from Kohn-Sham DFT with Psi4.

    a, b            two molecules: XYZ files, qorn.Molecule, ase.Atoms or (symbols, positions in Å);
                    A's atoms come first
    a alone         a qorn.crystal result: the pairs chosen by `pairs` (default one per class;
                    "all"; pair indices or class labels), its molecules and pairs as the crystal
                    stage built them (crystal_dimers)
    functional, basis, threads, memory, e_convergence, d_convergence, scf_type   Psi4's settings
    log             a file for Psi4's output (default: none)
    progress        a stream for one line per finished SCF run of a crystal's pairs (e.g. sys.stderr)

    Returns one record (a dict) for two molecules, a list of them for a crystal: the geometries, and
    per orbital ("HOMO", "LUMO") J, S, e_A, e_B, t_eff (eV; signs follow the phase convention of the
    module's docstring), the dimer's levels, SCF energies (hartree) and the wall time (s).
    """
    settings = Settings(functional, basis, threads, memory, e_convergence, d_convergence, scf_type)
    if hasattr(a, "pair_table") and hasattr(a, "molecular_crystal"):
        if b is not None:
            raise TypeError("b: not used with a crystal (choose its dimers with pairs=)")
        records = []
        dimers = crystal_dimers(a, pairs)
        cache = {}
        for number, dimer in enumerate(dimers, 1):
            record = dimer_coupling(dimer["a"], dimer["b"], settings, log, cache)
            record = {"id": dimer["id"], "pair": dimer["pair"], **record}
            records.append(record)
            if progress is not None:
                print(f"{PROGRAM}: {number}/{len(dimers)} {dimer['id']}: {record['wall_time_s']:.0f} s",
                      file=progress, flush=True)
        return records
    if b is None:
        raise TypeError("b: expected the second molecule of the dimer")
    return dimer_coupling(a, b, settings, log)


# --- sets of dimers, written as they finish ---------------------------------------------------------------

def finished_ids(path):
    """Ids of the records of a JSON-lines file (an unfinished last line is ignored)."""
    ids = set()
    if not os.path.exists(path):
        return ids
    with open(path, encoding="utf-8") as f:
        for line in f:
            try:
                ids.add(json.loads(line)["id"])
            except (ValueError, KeyError):
                continue
    return ids


def _append_line(path, text):
    """Appends one line with a single write to a file opened for appending, so that runs sharing the
    file do not interleave their records, and syncs it."""
    data = (text + "\n").encode("utf-8")
    descriptor = os.open(path, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)
    try:
        written = os.write(descriptor, data)
        if written != len(data):
            raise OSError(f"{path}: short write ({written} of {len(data)} bytes)")
        os.fsync(descriptor)
    finally:
        os.close(descriptor)


def dimer_set(dimers, path, settings=None, log=None, progress=sys.stderr):
    """Runs the dimers not yet in the JSON-lines file `path`, appending each record as it finishes
    (one line, flushed and synced), so an interrupted run keeps what it did and a new run goes on.

    dimers  iterable of dicts with "id", "a", "b" (anything dft_couplings takes as a molecule) and
            any further keys (molecule, arrangement, ...), copied into the record
    Returns the number of dimers run now.
    """
    settings = settings or Settings()
    done = finished_ids(path)
    dimers = list(dimers)
    todo = [d for d in dimers if d["id"] not in done]
    cache = {}
    if progress is not None:
        print(f"{PROGRAM}: {len(dimers) - len(todo)} of {len(dimers)} dimers already in {path}",
              file=progress, flush=True)
    for number, dimer in enumerate(todo, 1):
        record = dimer_coupling(dimer["a"], dimer["b"], settings, log, cache)
        extra = {k: v for k, v in dimer.items() if k not in ("a", "b")}
        record = {**extra, **record, "settings": settings.to_dict()}
        _append_line(path, json.dumps(record))
        if progress is not None:
            print(f"{PROGRAM}: {number}/{len(todo)} {dimer['id']}: {record['wall_time_s']:.0f} s, "
                  f"t_eff HOMO {record['HOMO']['t_eff'] * 1000:+.1f} meV, "
                  f"LUMO {record['LUMO']['t_eff'] * 1000:+.1f} meV", file=progress, flush=True)
    return len(todo)


# --- command line -----------------------------------------------------------------------------------------

def _text(records, settings):
    lines = [f"dimer-projection couplings, {settings.functional}/{settings.basis} (Psi4), energies in eV, "
             "t in meV; signs follow the MO phases (see --help)"]
    for record in records:
        label = record.get("id", "dimer")
        lines.append(f"{label}: centroids {record['centroid_distance']:.4f} Å apart, closest contact "
                     f"{record['closest_contact']:.4f} Å, {'translated copy' if record['translated_copy'] else 'not a translated copy'}, "
                     f"{record['wall_time_s']:.1f} s")
        lines.append(f"  {'orbital':8s}{'J (meV)':>12s}{'S':>12s}{'e_A (eV)':>12s}{'e_B (eV)':>12s}"
                     f"{'t_eff (meV)':>13s}")
        for name in ("HOMO", "LUMO"):
            c = record[name]
            note = ""
            if "t_singular_values" in c:
                note = "  degenerate set, |T| singular values " + ", ".join(
                    f"{x * 1000:.1f}" for x in c["t_singular_values"]) + " meV"
            lines.append(f"  {name:8s}{c['J'] * 1000:12.3f}{c['S']:12.6f}{c['e_A']:12.5f}{c['e_B']:12.5f}"
                         f"{c['t_eff'] * 1000:13.3f}{note}")
    return "\n".join(lines) + "\n"


def _parser():
    parser = argparse.ArgumentParser(
        prog=f"python3 -m {PROGRAM}",
        formatter_class=argparse.RawDescriptionHelpFormatter,
        description="Dimer-projection HOMO-HOMO and LUMO-LUMO couplings (J, S, e_A, e_B, t_eff) from "
                    "Kohn-Sham DFT with Psi4, for two molecules or pairs of a crystal.",
        epilog="t_eff = (J - S (e_A+e_B)/2)/(1 - S^2), Valeev et al., JACS 128, 9882 (2006).  Sign convention: "
               + PHASE_CONVENTION + ".  Charge 0, singlet, restricted.  Progress and diagnostics go to "
               "standard error.")
    parser.add_argument("molecules", nargs="*", metavar="MOLECULE.xyz",
                        help="two XYZ files (Å), A then B, at their places in the dimer")
    parser.add_argument("--crystal", metavar="FILE.cif", help="pairs of a crystal (qorn.crystal) instead")
    parser.add_argument("--pairs", metavar="LIST",
                        help="with --crystal: class labels or pair indices, comma-separated, or 'all' "
                             "(default: the first pair of each class)")
    parser.add_argument("--cutoff", type=float, default=5.0, help="with --crystal: closest contact of a pair (Å)")
    parser.add_argument("--functional", default="B3LYP", help="Psi4 method (default B3LYP)")
    parser.add_argument("--basis", default="6-31G**", help="Psi4 basis (default 6-31G**, i.e. 6-31G(d,p))")
    parser.add_argument("--threads", type=int, default=1, help="Psi4 threads (default 1)")
    parser.add_argument("--memory", default="2 GB", help="Psi4 memory (default '2 GB')")
    parser.add_argument("--e-convergence", type=float, default=1e-6, help="SCF energy convergence (hartree)")
    parser.add_argument("--d-convergence", type=float, default=1e-6, help="SCF density convergence")
    parser.add_argument("--scf-type", default="df", help="Psi4 SCF_TYPE (default df)")
    parser.add_argument("--json", metavar="FILE", help="write the records and conventions as JSON")
    parser.add_argument("--jsonl", metavar="FILE",
                        help="append each finished dimer to FILE (JSON lines); dimers already there are skipped")
    parser.add_argument("--log", metavar="FILE", help="Psi4's output file (default: none)")
    return parser


def _write_atomically(path, text):
    temporary = f"{path}.tmp{os.getpid()}"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(temporary, path)


def main(argv=None):
    parser = _parser()
    args = parser.parse_args(argv)
    try:
        settings = Settings(args.functional, args.basis, args.threads, args.memory, args.e_convergence,
                            args.d_convergence, args.scf_type)
        if args.crystal:
            if args.molecules:
                raise ValueError("give either two XYZ files or --crystal, not both")
            import qorn

            crystal = qorn.crystal(args.crystal, cutoff=args.cutoff)
            chosen = None
            if args.pairs:
                chosen = "all" if args.pairs == "all" else [int(p) if p.isdigit() else p
                                                            for p in args.pairs.split(",")]
            dimers = crystal_dimers(crystal, chosen)
        else:
            if len(args.molecules) != 2:
                raise ValueError(f"expected two XYZ files (A and B), found {len(args.molecules)}")
            dimers = [{"id": f"{args.molecules[0]} + {args.molecules[1]}",
                       "a": read_xyz(args.molecules[0]), "b": read_xyz(args.molecules[1])}]
        records = []
        if args.jsonl:
            dimer_set(dimers, args.jsonl, settings, args.log)
            wanted = {d["id"] for d in dimers}
            with open(args.jsonl, encoding="utf-8") as f:
                records = [r for r in map(json.loads, f) if r["id"] in wanted]
        else:
            for number, dimer in enumerate(dimers, 1):
                print(f"{PROGRAM}: {number}/{len(dimers)} {dimer['id']} ...", file=sys.stderr, flush=True)
                record = dimer_coupling(dimer["a"], dimer["b"], settings, args.log)
                extra = {k: v for k, v in dimer.items() if k not in ("a", "b")}
                records.append({**extra, **record})
        sys.stdout.write(_text(records, settings))
        if args.json:
            document = {**conventions(settings), "records": records}
            _write_atomically(args.json, json.dumps(document, indent=1) + "\n")
    except (ValueError, OSError, TypeError, ImportError) as error:
        print(f"{PROGRAM}: {error}", file=sys.stderr)
        return 1
    except Exception as error:  # psi4 raises its own types (SCF not converged, ...)
        print(f"{PROGRAM}: {type(error).__name__}: {error}", file=sys.stderr)
        return 1
    return 0


class _CallableModule(type(sys)):
    """`qorn.dft_couplings` is this module once imported; calling it calls dft_couplings()."""

    def __call__(self, *args, **kwargs):
        return dft_couplings(*args, **kwargs)


sys.modules[__name__].__class__ = _CallableModule

if __name__ == "__main__":
    sys.exit(main())
