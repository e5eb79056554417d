"""The geometries and the run order of scripts/make-dft-reference for the fused thiophenes, the acceptors
and the decay stacks: each molecule has its chemical formula, ring count, stated bond lengths and
symmetry; every planned dimer runs once, cheapest first within its stage."""

import collections
import types

import numpy as np
import pytest

from conftest import SOURCE

SCRIPT = SOURCE / "scripts" / "make-dft-reference"
BOND_A = 1.9  # heavy atoms closer than this are bonded (Å): C-S 1.715 is the longest bond here


def reference_script():
    pytest.importorskip("ase")
    # The script has no .py name to import it by: run its text as a module.
    module = types.ModuleType("make_dft_reference")
    module.__file__ = str(SCRIPT)
    exec(compile(SCRIPT.read_text(), str(SCRIPT), "exec"), module.__dict__)
    return module


def heavy_bonds(molecule):
    heavy = [i for i, s in enumerate(molecule.symbols) if s != "H"]
    positions = np.asarray(molecule.positions)
    return [(i, j, float(np.linalg.norm(positions[i] - positions[j])))
            for k, i in enumerate(heavy) for j in heavy[k + 1:]
            if np.linalg.norm(positions[i] - positions[j]) < BOND_A]


def maps_onto_itself(molecule, operation):
    """Whether the operation (3x3, about the centroid) sends every atom onto an atom of the same element."""
    positions = np.asarray(molecule.positions)
    moved = positions @ operation.T
    for symbol, p in zip(molecule.symbols, moved):
        if not any(s == symbol and np.linalg.norm(p - q) < 1e-6 for s, q in zip(molecule.symbols, positions)):
            return False
    return True


# name: (builder, formula, rings, heavy-atom bond lengths in Å as the script's header states them)
MOLECULES = {
    "thienothiophene": ("thienothiophene", {"C": 6, "H": 4, "S": 2}, 2, {1.715, 1.375, 1.418}),
    "benzothiophene": ("benzothiophene", {"C": 8, "H": 6, "S": 1}, 2, {1.715, 1.375, 1.418, 1.40, 1.406}),
    "dithienothiophene": ("dithienothiophene", {"C": 8, "H": 4, "S": 3}, 3, {1.715, 1.375, 1.418}),
    "naphthothiophene": ("naphthothiophene", {"C": 12, "H": 8, "S": 1}, 3, {1.715, 1.375, 1.418, 1.40, 1.406}),
    "tcnq": ("tcnq", {"C": 12, "H": 4, "N": 4}, 1, {1.346, 1.448, 1.374, 1.441, 1.140}),
    "naphthalene-diimide": ("naphthalene_diimide", {"C": 16, "H": 10, "N": 2, "O": 4}, 4, {1.40, 1.22, 1.47}),
}


@pytest.mark.parametrize("name", MOLECULES)
def test_each_new_molecule_is_the_molecule_its_name_says(name):
    builder, formula, rings, lengths = MOLECULES[name]
    molecule = getattr(reference_script(), builder)()
    assert collections.Counter(molecule.symbols) == formula
    bonds = heavy_bonds(molecule)
    heavy = sum(1 for s in molecule.symbols if s != "H")
    # A connected graph's independent cycles: bonds - atoms + 1.
    assert len(bonds) - heavy + 1 == rings
    for i, j, length in bonds:
        assert min(abs(length - want) for want in lengths) < 2e-3, (molecule.symbols[i], molecule.symbols[j], length)
    # Every hydrogen 1.08 or 1.09 Å from its atom and at least 1.7 Å from every other (methyl H-H 1.78).
    positions = np.asarray(molecule.positions)
    for i, s in enumerate(molecule.symbols):
        if s == "H":
            distances = np.sort(np.delete(np.linalg.norm(positions - positions[i], axis=1), i))
            assert min(abs(distances[0] - 1.08), abs(distances[0] - 1.09)) < 1e-9 and distances[1] > 1.7
    # The ring atoms lie in the plane z = 0 of the standard frame (only the methyl hydrogens leave it).
    planar = [p for s, p in zip(molecule.symbols, positions) if s != "H"] + \
             [p for s, p in zip(molecule.symbols, positions) if s == "H" and name != "naphthalene-diimide"]
    assert np.abs(np.asarray(planar)[:, 2]).max() < 1e-9


INVERSION = -np.eye(3)
MIRROR_X, MIRROR_Y = np.diag([-1.0, 1.0, 1.0]), np.diag([1.0, -1.0, 1.0])


@pytest.mark.parametrize("name, operations, absent", [
    # thieno[3,2-b]thiophene: centrosymmetric (the sulphurs anti), no mirror across either in-plane axis
    ("thienothiophene", [INVERSION], [MIRROR_X, MIRROR_Y]),
    # dithieno[3,2-b:2',3'-d]thiophene: one in-plane mirror through the central sulphur, no inversion
    ("dithienothiophene", [MIRROR_X], [INVERSION]),
    # TCNQ: D2h
    ("tcnq", [INVERSION, MIRROR_X, MIRROR_Y], []),
])
def test_the_symmetry_of_the_isomer(name, operations, absent):
    molecule = getattr(reference_script(), MOLECULES[name][0])()
    for operation in operations:
        assert maps_onto_itself(molecule, operation)
    for operation in absent:
        assert not maps_onto_itself(molecule, operation)


def test_every_planned_dimer_runs_once_cheapest_first_within_its_stage():
    script = reference_script()
    chosen = [(name, make()) for name, make in script.groups()]
    order = script.run_order(chosen)
    ids = [d["id"] for d in order]
    assert len(ids) == len(set(ids)) == len({d["id"] for _, group in chosen for d in group})
    functions = [script.dimer_functions(d) for d in order]
    large = [f > script.LARGE_DIMER_FUNCTIONS for f in functions]
    assert large == sorted(large)  # the large dimers last
    # Within the small dimers: a first pass and a second, each by non-decreasing basis size.
    # A dimer two groups share belongs where it first occurs.
    first_place = {}
    for _, group in chosen:
        for position, d in enumerate(group):
            first_place.setdefault(d["id"], position)
    first_pass = {i for i, position in first_place.items() if position < script.FIRST_PASS}
    stages = [(0 if d["id"] in first_pass else 1) for d, big in zip(order, large) if not big]
    assert stages == sorted(stages)
    small = [(s, f) for s, f, big in zip(stages, functions, large) if not big]
    assert small == sorted(small)
    # The decay stacks: each molecule's stack without slip at every distance of 3.5-6.0 Å.
    for name, group in chosen:
        if name.endswith("-decay"):
            assert [d["arrangement"]["distance"] for d in group] == script.DECAY_DISTANCES
            assert all(d["arrangement"]["slip_x"] == d["arrangement"]["slip_y"] == 0 for d in group)
            shifts = {tuple(np.round(np.mean(np.asarray(d["b"].positions) - np.asarray(d["a"].positions), axis=0), 9))
                      for d in group}
            assert shifts == {(0.0, 0.0, d) for d in script.DECAY_DISTANCES}


def test_the_outer_sulphurs_of_dithienothiophene_face_away_from_the_central_one():
    """[3,2-b:2',3'-d]: each outer ring's C-alpha sits on a C-beta of the central ring, so its sulphur is on
    the side of the long axis away from the central sulphur (the [2,3-b:3',2'-d] isomer has them together)."""
    molecule = reference_script().dithienothiophene()
    sulphurs = np.asarray([p for s, p in zip(molecule.symbols, molecule.positions) if s == "S"])
    central = sulphurs[np.argmin(np.abs(sulphurs[:, 0]))]
    outer = [p for p in sulphurs if abs(p[0]) > 1.0]
    assert len(outer) == 2 and all(np.sign(p[1]) == -np.sign(central[1]) for p in outer)
