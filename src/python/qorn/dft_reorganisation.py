"""Internal reorganisation energies of holes and electrons from Kohn-Sham DFT (Psi4), four-point scheme.

    qorn.dft_reorganisation(molecule)       B3LYP/6-31G* by default

Four-point scheme (S. F. Nelsen, S. C. Blackstock and Y. Kim, J. Am. Chem. Soc. 109, 677 (1987);
V. Coropceanu et al., Chem. Rev. 107, 926 (2007)).  The neutral molecule (charge 0, singlet,
restricted Kohn-Sham), the cation (+1, doublet) and the anion (-1, doublet, both unrestricted)
are each optimised, then each ion is computed at the neutral geometry and the neutral molecule
at each ion's geometry:

    lambda_hole     = [E_+(R_0) - E_+(R_+)] + [E_0(R_+) - E_0(R_0)]
    lambda_electron = [E_-(R_0) - E_-(R_-)] + [E_0(R_-) - E_0(R_0)]

E_q(R_p) the SCF energy of charge q at the optimised geometry of charge p.  Each bracket is a
relaxation energy on one potential surface, >= 0 when the optimisations reach minima.  In eV
(1 hartree = 27.211386245988 eV, CODATA 2018); geometries in Å.

Everything runs in C1: a symmetric start must be free to distort in the ion (the Jahn-Teller
distortion of the benzene cation and anion carries much of their lambda).  The energies do not
depend on the frame, so Psi4 is told neither to recentre nor to reorient.

psi4 is imported when first needed, as in qorn.dft_couplings.
"""

import os
import sys
import time

import numpy as np

from .dft_couplings import HARTREE_EV, _psi4, as_molecule

__all__ = ["dft_reorganisation", "STATES", "HARTREE_EV"]

PROGRAM = "qorn.dft_reorganisation"

# name: (charge, multiplicity); the closed-shell neutral is restricted, the radical ions unrestricted
STATES = {"neutral": (0, 1), "cation": (1, 2), "anion": (-1, 2)}

SCHEME = ("four-point: lambda = [E_ion(R_neutral) - E_ion(R_ion)] + [E_neutral(R_ion) - E_neutral(R_neutral)], "
          "R_x the geometry optimised for state x")


def _reference(functional, multiplicity):
    hartree_fock = functional.lower() in ("hf", "scf")
    if multiplicity == 1:
        return "rhf" if hartree_fock else "rks"
    return "uhf" if hartree_fock else "uks"


def _geometry_text(symbols, positions, charge, multiplicity):
    atoms = "\n".join(f"{s} {x:.10f} {y:.10f} {z:.10f}" for s, (x, y, z) in zip(symbols, positions))
    return f"{charge} {multiplicity}\n{atoms}\nunits angstrom\nno_com\nno_reorient\nsymmetry c1\n"


def _options(psi4, settings, state):
    charge, multiplicity = STATES[state]
    psi4.core.clean_options()
    psi4.set_options({"basis": settings["basis"], "scf_type": settings["scf_type"],
                      "reference": _reference(settings["functional"], multiplicity),
                      "e_convergence": settings["e_convergence"], "d_convergence": settings["d_convergence"],
                      "g_convergence": settings["g_convergence"], "geom_maxiter": settings["geom_maxiter"],
                      "maxiter": 200, "guess": "sad"})


def _describe(name, state):
    charge, multiplicity = STATES[state]
    sign = f"{charge:+d}" if charge else "0"
    return f"{name}: {state} (charge {sign}, multiplicity {multiplicity})"


def _optimise(psi4, symbols, positions, state, settings, name):
    """Energy (hartree) and positions (Å) at the minimum of `state` reached from `positions`."""
    charge, multiplicity = STATES[state]
    _options(psi4, settings, state)
    psi4.core.clean()
    geometry = psi4.geometry(_geometry_text(symbols, positions, charge, multiplicity))
    try:
        energy, wfn = psi4.optimize(settings["functional"], molecule=geometry, return_wfn=True)
    except Exception as error:  # psi4's own types: optimisation or SCF not converged, ...
        raise RuntimeError(f"{_describe(name, state)}: the geometry optimisation failed "
                           f"({type(error).__name__}: {error})") from error
    bohr = np.array(wfn.molecule().geometry().to_array())
    psi4.core.clean()
    return float(energy), bohr * psi4.constants.bohr2angstroms


def _energy(psi4, symbols, positions, state, settings, name):
    charge, multiplicity = STATES[state]
    _options(psi4, settings, state)
    psi4.core.clean()
    geometry = psi4.geometry(_geometry_text(symbols, positions, charge, multiplicity))
    try:
        energy = psi4.energy(settings["functional"], molecule=geometry)
    except Exception as error:
        raise RuntimeError(f"{_describe(name, state)}: the SCF failed ({type(error).__name__}: {error})") from error
    psi4.core.clean()
    return float(energy)


def _name_of(value):
    """A molecule's name in messages: its file, an ase.Atoms' formula, else "molecule"."""
    if isinstance(value, (str, os.PathLike)):
        return os.fspath(value)
    if hasattr(value, "get_chemical_formula"):
        return f"ase.Atoms({value.get_chemical_formula()})"
    return "molecule"


def dft_reorganisation(molecule, functional="B3LYP", basis="6-31G*", threads=1, log=None, *, name=None,
                       memory="2 GB", g_convergence="gau", geom_maxiter=100, e_convergence=1e-8,
                       d_convergence=1e-8, scf_type="df", ion_displacement=0.0, progress=sys.stderr):
    """Reorganisation energies of hole and electron (eV), four-point scheme, from Psi4.

    molecule        an XYZ file, an ase.Atoms, a qorn Molecule or (symbols, positions in Å): the
                    starting geometry of all three optimisations
    functional      a Psi4 method name ("B3LYP", "PBE0", "HF", ...); basis a Psi4 basis ("6-31G*")
    threads, memory Psi4's
    log             a file for Psi4's output (default: none)
    name            the molecule's name in progress lines and errors
    g_convergence   Psi4's geometry convergence criteria: "gau" (Gaussian's default: max force
                    4.5e-4, rms force 3e-4 hartree/bohr, max step 1.8e-3, rms step 1.2e-3 bohr),
                    "qchem" (Psi4's default), "gau_tight", ...
    e_convergence, d_convergence   SCF convergence (Psi4's defaults for gradients)
    ion_displacement  Å: the ions start from the start moved by a fixed pseudo-random displacement of
                    this root-mean-square size per atom (seed 0), so that an ion can leave a symmetric
                    saddle point (the planar ethylene cation; an optimiser keeps any symmetry the
                    start and the gradient share); 0 starts them from `molecule` itself
    progress        a stream for one line per finished Psi4 run (None: silent)

    Returns a dict: "hole" and "electron" (eV); "relaxation" (eV): "cation", "neutral_from_cation",
    "anion", "neutral_from_anion", the four brackets; "energies" (hartree): E[state][geometry] for
    the seven (state, geometry) pairs, geometry named by the state it was optimised for;
    "geometries": symbols and the optimised positions (Å) of each state; "settings"; "wall_time_s".
    """
    start = time.monotonic()
    name = name or _name_of(molecule)
    molecule = as_molecule(molecule)
    symbols = list(molecule.symbols)
    electrons = sum(_atomic_number(s) for s in symbols)
    if electrons % 2:
        raise ValueError(f"{name}: {electrons} electrons; the neutral molecule must be closed-shell")
    if electrons < 4:
        # a one-electron cation has no beta electron, and Psi4 1.3.2's UHF gradient then crashes the process
        raise ValueError(f"{name}: {electrons} electrons; at least 4 needed (the cation needs a beta electron)")
    settings = {"functional": str(functional), "basis": str(basis), "threads": int(threads), "memory": str(memory),
                "g_convergence": str(g_convergence), "geom_maxiter": int(geom_maxiter),
                "e_convergence": float(e_convergence), "d_convergence": float(d_convergence),
                "scf_type": str(scf_type), "ion_displacement_A": float(ion_displacement)}
    psi4 = _psi4()
    if log is None:
        psi4.core.be_quiet()
    else:
        psi4.core.set_output_file(str(log), True)
    psi4.set_num_threads(settings["threads"], quiet=True)
    psi4.set_memory(settings["memory"])

    def report(text):
        if progress is not None:
            print(f"{PROGRAM}: {name}: {text} ({time.monotonic() - start:.0f} s)", file=progress, flush=True)

    energies = {state: {} for state in STATES}
    positions = {}
    for state in STATES:
        start_positions = molecule.positions if state == "neutral" else \
            molecule.positions + displacement(len(symbols), settings["ion_displacement_A"])
        energies[state][state], positions[state] = _optimise(psi4, symbols, start_positions, state, settings, name)
        report(f"{state} optimised, E = {energies[state][state]:.8f} hartree")
    for ion in ("cation", "anion"):
        energies[ion]["neutral"] = _energy(psi4, symbols, positions["neutral"], ion, settings, name)
        report(f"{ion} at the neutral geometry, E = {energies[ion]['neutral']:.8f} hartree")
        energies["neutral"][ion] = _energy(psi4, symbols, positions[ion], "neutral", settings, name)
        report(f"neutral at the {ion} geometry, E = {energies['neutral'][ion]:.8f} hartree")

    relaxation = {}
    for ion in ("cation", "anion"):
        relaxation[ion] = (energies[ion]["neutral"] - energies[ion][ion]) * HARTREE_EV
        relaxation[f"neutral_from_{ion}"] = (energies["neutral"][ion] - energies["neutral"]["neutral"]) * HARTREE_EV
    return {
        "molecule": name,
        "hole": relaxation["cation"] + relaxation["neutral_from_cation"],
        "electron": relaxation["anion"] + relaxation["neutral_from_anion"],
        "relaxation": relaxation,
        "energies": energies,
        "geometries": {state: {"symbols": symbols, "positions": [[float(x) for x in p] for p in positions[state]]}
                       for state in STATES},
        "states": {state: {"charge": c, "multiplicity": m, "reference": _reference(settings["functional"], m)}
                   for state, (c, m) in STATES.items()},
        "settings": settings,
        "program": f"Psi4 {psi4.__version__}",
        "scheme": SCHEME,
        "units": {"hole": "eV", "electron": "eV", "relaxation": "eV", "energies": "hartree",
                  "positions": "angstrom", "wall_time_s": "s"},
        "wall_time_s": time.monotonic() - start,
    }


def displacement(atoms, rms):
    """A fixed pseudo-random displacement (atoms x 3, Å) whose root-mean-square length per atom is `rms`."""
    if rms == 0:
        return np.zeros((atoms, 3))
    step = np.random.default_rng(0).standard_normal((atoms, 3))
    return step * (rms / np.sqrt(np.mean(np.sum(step * step, axis=1))))


def _atomic_number(symbol):
    from ase.data import atomic_numbers

    if symbol not in atomic_numbers:
        raise ValueError(f"unknown element '{symbol}'")
    return atomic_numbers[symbol]


class _CallableModule(type(sys)):
    """`qorn.dft_reorganisation` is this module once imported; calling it calls dft_reorganisation()."""

    def __call__(self, *args, **kwargs):
        return dft_reorganisation(*args, **kwargs)


sys.modules[__name__].__class__ = _CallableModule
