"""qorn: charge transport in molecular crystals from Python.

The toolkit's three tools on the same libraries as the commands:

    eht(structure, charge=0, k=1.75, weighted=True)            like qorn-eht
    crystal(structure, cutoff=5.0, energy=-10.0)               like qorn-crystal
    bands(pairs, orbital="HOMO", coupling="t_eff",
          electrons_per_molecule=None, path=None)              like qorn-bands

and DFT reference couplings with Psi4 (imported on first use, not here):

    dft_couplings(a, b) or dft_couplings(crystal, pairs=None)  python3 -m qorn.dft_couplings

`structure` is a file (XYZ for eht, CIF for crystal) or an ase.Atoms (with
its cell for crystal).  Units: Å, eV; k in fractional reciprocal
coordinates.  Bad input raises ValueError, a file that cannot be read
OSError (FileNotFoundError, ...), with the diagnostic the command prints.
Every result has to_json(), the document the command's --json writes.
"""

import importlib
import json
import os
import warnings

from . import _qorn
from ._qorn import BandPath, BandsResult, CrystalResult, DensityOfStates, EhtResult

__all__ = ["eht", "crystal", "bands", "dft_couplings", "EhtResult", "CrystalResult", "BandsResult", "BandPath",
           "DensityOfStates"]


def __getattr__(name):
    """qorn.dft_couplings, loaded when first asked for: the submodule, callable as the function."""
    if name == "dft_couplings":
        # import_module, not "from . import": that form asks this function again before importing.
        return importlib.import_module(".dft_couplings", __name__)
    raise AttributeError(f"module 'qorn' has no attribute '{name}'")

_QUANTITIES = ("S", "S_classic", "t", "J", "t_eff")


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


def eht(structure, charge=0, k=1.75, weighted=True, *, parameters=(), classic_cutoff=False):
    """Extended-Hückel MOs of one molecule.

    structure       XYZ file (path) or ase.Atoms (positions in Å)
    charge          total charge (e)
    k               Wolfsberg-Helmholz constant
    weighted        weighted formula K' = K + D^2 + D^4 (1 - K) (True) or plain K
    parameters      parameter files replacing or adding elements of the built-in table
    classic_cutoff  leave out atom pairs beyond 10 bohr, as the classic qorn program does

    Returns an EhtResult: levels (eV), occupations, homo, lumo (indices from 0),
    coefficients (levels x basis), overlap, basis, to_json().
    """
    files = _files(parameters)
    if _is_path(structure):
        return _qorn.eht_file(os.fspath(structure), charge, k, weighted, files, classic_cutoff)
    _require_atoms(structure, "an XYZ file")
    return _qorn.eht_atoms(_atoms_name(structure), structure.get_chemical_symbols(), structure.get_positions(),
                           charge, k, weighted, files, classic_cutoff)


def crystal(structure, cutoff=5.0, energy=-10.0, *, orbitals=("HOMO", "LUMO"), parameters=(), jobs=None):
    """Molecules of a crystal and the frontier-orbital couplings of neighbouring pairs.

    structure   CIF file (path), or an ase.Atoms with its cell: every atom is taken as
                a site of space group P1 (the identity its only operation)
    cutoff      closest atom-atom contact of a pair (Å)
    energy      E of the classic estimate t = E S (eV)
    orbitals    orbital names: HOMO, LUMO, HOMO-n, LUMO+n
    parameters  EHT parameter files over the built-in table
    jobs        threads for the pairs (default: the processors of the machine)

    Returns a CrystalResult: molecules, pairs, classes (dicts with the keys of the
    qorn-crystal JSON), to_records(), to_json().  The command's warnings (disorder,
    missing hydrogen atoms) are issued as UserWarning.
    """
    files = _files(parameters)
    jobs = 0 if jobs is None else int(jobs)
    if _is_path(structure):
        result = _qorn.crystal_file(os.fspath(structure), cutoff, energy, list(orbitals), files, jobs)
    else:
        _require_atoms(structure, "a CIF file")
        if not hasattr(structure, "get_scaled_positions") or not hasattr(structure, "cell"):
            raise TypeError("structure: expected an ase.Atoms with a cell")
        result = _qorn.crystal_cell(_atoms_name(structure), [float(x) for x in structure.cell.cellpar()],
                                    structure.get_chemical_symbols(), structure.get_scaled_positions(wrap=True),
                                    cutoff, energy, list(orbitals), files, jobs)
    # What qorn-crystal prints on standard error as warnings (disorder,
    # missing hydrogen atoms), as Python warnings; result.warnings keeps them.
    for text in result.warnings:
        warnings.warn(f"{result.source}: warning: {text}", UserWarning, stacklevel=2)
    return result


def _path_text(path):
    """A k path as qorn-bands reads it: "G 0 0 0, X 0.5 0 0"."""
    if path is None or isinstance(path, str):
        return path
    points = []
    for label, k in path:
        k1, k2, k3 = (float(x) for x in k)
        points.append(f"{label} {k1!r} {k2!r} {k3!r}")
    return ", ".join(points)


def bands(pairs, orbital="HOMO", coupling="t_eff", electrons_per_molecule=None, path=None, *, onsite="levels",
          mesh=None, path_points=300, dos_width=None, masses=None):
    """Tight-binding bands of one orbital per molecule from a pair table.

    pairs                   a pair-table JSON file (qorn-crystal --json), a CrystalResult,
                            or the table as a dict
    orbital                 orbital of the table (HOMO, LUMO, ...)
    coupling                "t_eff" or "t"
    electrons_per_molecule  filling 0 < x <= 2 (both spins): Fermi energy and surface
    path                    k path: "G 0 0 0, X 0.5 0 0" or [("G", (0, 0, 0)), ("X", (0.5, 0, 0))]
                            (default: Γ and the face and edge centres of the plane of
                            largest dispersion, then its normal)
    onsite                  "levels" (orbital energies) or "equal" (all at their mean)
    mesh                    k-mesh divisions per coupled axis
    path_points             k points along the path
    dos_width               Gaussian width of the DOS (eV; default 2 % of the band span)
    masses                  "holes", "electrons" or "both": effective masses in to_json()

    Returns a BandsResult: bands [(min, max)], fermi_energy, path (k, distance, energies,
    labels), dos, fermi_surface, effective_masses(), plot(ax), to_json().
    """
    if not (_is_path(pairs) or isinstance(pairs, (CrystalResult, dict))):
        raise TypeError(f"pairs: expected a pair-table file, a CrystalResult or a dict, found {type(pairs).__name__}")
    options = _qorn.bands_options(orbital, coupling, electrons_per_molecule, _path_text(path), onsite, mesh,
                                  path_points, dos_width, masses)
    if _is_path(pairs):
        return _qorn.bands_file(os.fspath(pairs), options)
    if isinstance(pairs, CrystalResult):
        return _qorn.bands_text(pairs.to_json(), pairs.source, options)
    return _qorn.bands_text(json.dumps(pairs, indent=1), "pair table (dict)", options)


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
