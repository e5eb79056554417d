"""qorn.crystal against qorn-crystal on the anthracene example, and the same
crystal handed over as an ase.Atoms in P1."""

import json
import math

import numpy as np
import pytest

import qorn
from conftest import ANTHRACENE_CIF, SOURCE, run_tool, tool_json


@pytest.mark.parametrize("keywords, options", [
    ({}, []),
    ({"cutoff": 3.5, "energy": -8.5, "orbitals": ["HOMO-1", "HOMO", "LUMO+1"]},
     ["--cutoff", "3.5", "--energy", "-8.5", "--orbitals", "HOMO-1,HOMO,LUMO+1"]),
], ids=["defaults", "cutoff-energy-orbitals"])
def test_json_is_the_commands_json(tmp_path, keywords, options):
    expected = tool_json("qorn-crystal", tmp_path, ANTHRACENE_CIF, *options)
    assert qorn.crystal(str(ANTHRACENE_CIF), **keywords).to_json() == expected


def test_pairs_and_molecules_carry_the_commands_values(tmp_path, anthracene):
    """The result's molecules, pairs and classes are its coupling table's, which the
    command's JSON file gives back when read (up to the lines a file read records)."""
    text = tool_json("qorn-crystal", tmp_path, ANTHRACENE_CIF)
    read = qorn.parse_coupling_table(text, "anthracene.json")
    table = anthracene.coupling_table
    assert anthracene.pairs == table.pairs and anthracene.molecules == table.molecules
    assert anthracene.classes == table.classes == read.classes
    for made, back in zip(anthracene.pairs, read.pairs):
        assert (made.a, made.b, made.translation, made.pair_class) == (back.a, back.b, back.translation, back.pair_class)
        assert made.orbitals == back.orbitals
    assert [m.orbital_energies for m in anthracene.molecules] == [m.orbital_energies for m in read.molecules]
    np.testing.assert_array_equal(anthracene.lattice, json.loads(text)["lattice"])


def test_records_are_the_pairs_flattened(anthracene):
    records = anthracene.to_records()
    assert len(records) == len(anthracene.pairs)
    multiplicity = {c.label: c.multiplicity for c in anthracene.classes}
    for record, pair in zip(records, anthracene.pairs):
        assert (record["a"], record["b"]) == (pair.a, pair.b)
        assert [record["n1"], record["n2"], record["n3"]] == list(pair.translation)
        assert record["multiplicity"] == multiplicity[pair.pair_class]
        for name in ("HOMO", "LUMO"):
            for quantity in ("S", "S_classic", "t", "J", "t_eff"):
                assert record[f"{name}_{quantity}"] == getattr(pair.orbitals[name], quantity)
            assert f"{name}_sigma_eV" not in record  # no disorder asked for
    # The multiplicities of the classes count every pair of the cell once.
    assert sum(multiplicity.values()) == len(records)
    pandas = pytest.importorskip("pandas")
    table = pandas.DataFrame(records)
    assert list(table["HOMO_t_eff"]) == [p.orbitals["HOMO"].t_eff for p in anthracene.pairs]


# The overlap engine sums in single precision: the MOs of a molecule and of
# its rotated copy agree to ~1e-7, which the smallest couplings (S ~ 1e-5)
# see as a relative difference of 1e-4.  S is dimensionless, t_eff in eV.
TOLERANCE = {"S": 1e-8, "t_eff": 1e-7}


def p1_atoms():
    """The anthracene CIF read and expanded to P1 by ASE."""
    ase_io = pytest.importorskip("ase.io")
    with pytest.warns(UserWarning):  # ASE notes the sites the inversion centre repeats
        return ase_io.read(ANTHRACENE_CIF)


def test_atoms_in_p1_give_the_pairs_of_the_cif(anthracene):
    atoms = p1_atoms()
    p1 = qorn.crystal(atoms)
    assert p1.source == "ase.Atoms(C28H20)"
    # The same molecules (by centroid), each its own prototype in P1.
    centroid = {i: tuple(round(x % 1.0, 6) % 1.0 for x in m.centroid) for i, m in enumerate(anthracene.molecules)}
    by_centroid = {c: i for i, c in centroid.items()}
    assert len(by_centroid) == len(p1.molecules) == 2
    index = {i: by_centroid[tuple(round(x % 1.0, 6) % 1.0 for x in m.centroid)] for i, m in enumerate(p1.molecules)}

    def key(a, b, translation):
        # A pair is listed once; either direction names it.
        t = tuple(translation)
        return min((a, b, t), (b, a, tuple(-x for x in t)))

    reference = {key(p.a, p.b, p.translation): p for p in anthracene.pairs}
    found = {key(index[p.a], index[p.b], p.translation): p for p in p1.pairs}
    assert found.keys() == reference.keys()
    for k, pair in found.items():
        expected = reference[k]
        # Geometry from the same fractional sites: equal to rounding (1e-9 Å).
        assert pair.distance == pytest.approx(expected.distance, abs=1e-9)
        assert pair.contact == pytest.approx(expected.contact, abs=1e-9)
        for name in ("HOMO", "LUMO"):
            # MO phases are each molecule's own in P1, so signs may differ.
            for quantity in ("S", "t_eff"):
                found_value = getattr(pair.orbitals[name], quantity)
                expected_value = getattr(expected.orbitals[name], quantity)
                assert abs(found_value) == pytest.approx(abs(expected_value), rel=1e-5, abs=TOLERANCE[quantity])


def test_atoms_without_a_cell_are_refused():
    ase = pytest.importorskip("ase")
    molecule = ase.Atoms("H2", positions=[(0, 0, 0), (0, 0, 0.74)])
    with pytest.raises(ValueError, match=r"^ase\.Atoms\(H2\): "):
        qorn.crystal(molecule)


def test_calls_from_several_threads_give_the_same_result(anthracene):
    # The interpreter lock is released during the work: concurrent calls
    # must neither interfere nor touch Python objects meanwhile.
    from concurrent.futures import ThreadPoolExecutor

    with ThreadPoolExecutor(max_workers=4) as pool:
        texts = list(pool.map(lambda _: qorn.crystal(str(ANTHRACENE_CIF), jobs=2).to_json(), range(8)))
        bands = list(pool.map(lambda _: qorn.bands(anthracene, mesh=8).bands, range(8)))
    assert set(texts) == {anthracene.to_json()}
    alone = qorn.bands(anthracene, mesh=8).bands
    assert all(b == alone for b in bands)


NITROGEN_CIF = """data_n2
_cell_length_a 6
_cell_length_b 6
_cell_length_c 6
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90
_symmetry_equiv_pos_as_xyz x,y,z
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
N1 N 0 0 0
N2 N 0 0 0.183
"""


def test_the_commands_warnings_are_python_warnings(tmp_path):
    # N2 molecules 6 Å apart: no hydrogen atoms, which the command warns about.
    cif = tmp_path / "n2.cif"
    cif.write_text(NITROGEN_CIF)
    status, _, err = run_tool("qorn-crystal", cif)
    assert status == 0
    printed = [line.removeprefix("qorn-crystal: ") for line in err.splitlines() if ": warning: " in line]
    assert printed
    with pytest.warns(UserWarning) as caught:
        result = qorn.crystal(cif)
    assert [str(w.message) for w in caught] == printed
    assert len(result.warnings) == len(printed)


@pytest.mark.parametrize("jobs", [1, 2])
def test_pair_progress_reaches_the_callback_and_a_quick_run_prints_nothing(capsys, anthracene, jobs):
    calls = []
    result = qorn.crystal(str(ANTHRACENE_CIF), jobs=jobs, progress=lambda done, total: calls.append((done, total)))
    total = len(result.pairs)
    # One call per pair with the count of pairs done (threads may report
    # out of turn).
    assert sorted(calls) == [(done, total) for done in range(1, total + 1)]
    # The command shows progress only after a second; so does the default.
    assert result.to_json() == qorn.crystal(str(ANTHRACENE_CIF), jobs=jobs).to_json() == anthracene.to_json()
    assert capsys.readouterr().err == ""


@pytest.mark.parametrize("name, format", [("anthracene.pdb", "PDB"), ("anthracene_direct.vasp", "POSCAR")])
def test_other_formats_give_the_pairs_of_the_cif(anthracene, name, format):
    path = SOURCE / "tests" / "crystal" / "data" / name
    assert qorn.read_structure(str(path)).format == format
    result = qorn.crystal(str(path))
    expected = sorted(abs(p.orbitals["HOMO"].t_eff) for p in anthracene.pairs)
    found = sorted(abs(p.orbitals["HOMO"].t_eff) for p in result.pairs)
    # The PDB file gives positions to 1e-3 Å.
    assert found == pytest.approx(expected, abs=5e-4)


def test_disorder_is_the_commands_and_its_arrays_are_the_tables(tmp_path):
    """qorn.crystal(..., disorder=True) writes the JSON qorn-crystal --disorder writes, and its
    CrystalDisorder's arrays hold the table's sigma and the gradients behind them."""
    if not qorn.xtb_available():
        pytest.skip("the package was built without the xtb library")
    expected = tool_json("qorn-crystal", tmp_path, ANTHRACENE_CIF, "--model", "eht", "--disorder",
                         "--temperature", "250")
    result = qorn.crystal(ANTHRACENE_CIF, model="eht", disorder=True, temperature=250,
                          progress=lambda done, total: None)
    assert result.to_json() == expected
    disorder = result.disorder
    assert disorder.temperature_K == 250 and result.coupling_table.origin.disorder_temperature_K == 250
    pairs, orbitals = len(result.pairs), len(result.orbitals)
    assert disorder.sigma_eV.shape == (pairs, orbitals) and disorder.t_eff_gradients.shape == (pairs, orbitals, 12)
    for p, pair in enumerate(result.pairs):
        for o, name in enumerate(result.orbitals):
            assert pair.orbitals[name].sigma_eV == disorder.sigma_eV[p, o] > 0
    q, modes = disorder.frequencies_meV.shape
    assert disorder.modes.shape == (q, modes, modes) and modes == 6 * len(result.molecules)
    assert q == np.prod(disorder.mesh)
    # The mode vectors are orthonormal at every q.
    for vectors in disorder.modes:
        np.testing.assert_allclose(vectors.conj() @ vectors.T, np.eye(modes), atol=1e-9)
    records = result.to_records()
    assert records[0]["HOMO_sigma_eV"] == disorder.sigma_eV[0, 0]
    with pytest.raises(ValueError, match="temperature"):
        qorn.crystal(ANTHRACENE_CIF, disorder=True, temperature=0)
