"""qorn.eht against qorn-eht on the same molecules, and what its arrays are."""

import json

import numpy as np
import pytest

import qorn
from conftest import PENTACENE_XYZ, tool_json

# Python keyword arguments and the command-line options that mean the same.
OPTION_CASES = [
    ({}, []),
    ({"charge": 1, "k": 2.0, "weighted": False}, ["--charge", "1", "--k", "2.0", "--plain"]),
    ({"charge": -2}, ["--charge", "-2"]),
    ({"classic_cutoff": True}, ["--classic-cutoff"]),
]


@pytest.mark.parametrize("keywords, options", OPTION_CASES, ids=["defaults", "cation-plain-k2", "dianion", "classic-cutoff"])
def test_json_is_the_commands_json(ethylene_xyz, tmp_path, keywords, options):
    expected = tool_json("qorn-eht", tmp_path, ethylene_xyz, *options)
    assert qorn.eht(str(ethylene_xyz), **keywords).to_json() == expected


def test_parameter_files_act_as_on_the_command_line(ethylene_xyz, tmp_path):
    # Hydrogen with a deeper H_ii and a tighter exponent, then carbon's 2p
    # changed by a second file: the later file wins for what it names.
    first = tmp_path / "first.txt"
    first.write_text("H 1 1 1s -14.0 1.35\n")
    second = tmp_path / "second.txt"
    second.write_text("C 6 4 2s -21.4 1.625\nC 6 4 2p -11.0 1.625\n")
    expected = tool_json("qorn-eht", tmp_path, ethylene_xyz, "--parameters", first, "--parameters", second)
    result = qorn.eht(ethylene_xyz, parameters=[first, second])
    assert result.to_json() == expected
    assert json.loads(expected)["parameters"][1:] == [str(first), str(second)]
    assert sorted(set(result.hii)) == [-21.4, -14.0, -11.0]


def test_pentacene_levels_and_coefficients_equal_the_commands(tmp_path):
    document = json.loads(tool_json("qorn-eht", tmp_path, PENTACENE_XYZ))
    result = qorn.eht(PENTACENE_XYZ)  # a pathlib.Path works as well as a str
    # The same library calls in the same order: equal to the last bit.
    np.testing.assert_array_equal(result.levels, document["levels"])
    np.testing.assert_array_equal(result.coefficients, document["coefficients"])
    np.testing.assert_array_equal(result.overlap, document["overlap"])
    np.testing.assert_array_equal(result.occupations, document["occupations"])
    assert result.homo == document["homo"] and result.lumo == document["lumo"]
    assert result.basis == [{k: f[k] for k in ("atom", "element", "n", "l", "m", "label")} for f in document["basis"]]


def test_mos_are_orthonormal_under_the_overlap_and_solve_the_secular_equation(ethylene_xyz):
    r = qorn.eht(ethylene_xyz)
    c, s, h = r.coefficients, r.overlap, r.hamiltonian
    # Double-precision eigensolver over a well-conditioned basis: 1e-10.
    np.testing.assert_allclose(c @ s @ c.T, np.eye(len(r.levels)), atol=1e-10)
    np.testing.assert_allclose(c @ h @ c.T, np.diag(r.levels), atol=1e-10)
    # Ethylene: 12 valence electrons fill six levels; HOMO the C=C pi.
    assert r.electrons == 12 and r.homo == 5 and r.lumo == 6
    np.testing.assert_array_equal(r.occupations, [2] * 6 + [0] * 6)


def test_arrays_are_read_only_views_of_the_result(ethylene_xyz):
    r = qorn.eht(ethylene_xyz)
    for name in ("levels", "occupations", "coefficients", "overlap", "hamiltonian", "hii"):
        array = getattr(r, name)
        assert array.base is not None and not array.flags.owndata, name
        assert not array.flags.writeable, name
        # Two reads see the same memory: nothing is copied per access.
        assert np.shares_memory(array, getattr(r, name)), name
    levels = r.levels
    del r  # the array keeps the result alive
    assert levels.sum() < 0


def test_atoms_in_memory_give_the_files_result(ethylene_xyz):
    ase_io = pytest.importorskip("ase.io")
    atoms = ase_io.read(ethylene_xyz)
    from_atoms = qorn.eht(atoms, charge=1)
    from_file = qorn.eht(ethylene_xyz, charge=1)
    np.testing.assert_array_equal(from_atoms.levels, from_file.levels)
    np.testing.assert_array_equal(from_atoms.coefficients, from_file.coefficients)
    assert json.loads(from_atoms.to_json())["input"] == "ase.Atoms(C2H4)"


def test_text_that_is_not_utf8_becomes_replacement_characters_in_to_json(tmp_path):
    path = tmp_path / "latin1.xyz"  # its comment in Latin-1: é as the byte 0xe9
    with open(path, "wb") as out:
        out.write(b"2\ncomment \xe9t\xe9\nH 0 0 0\nH 0 0 0.74\n")
    document = json.loads(qorn.eht(str(path)).to_json())
    assert document["comment"] == "comment \ufffdt\ufffd"
