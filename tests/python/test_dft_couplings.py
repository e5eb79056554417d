"""qorn.dft_couplings: the dimer projection against the dimer's own splitting (Psi4, small basis), the
phase convention, the invariants of degenerate levels, the crystal's dimers and the command."""

import json
import os
import subprocess
import sys

import numpy as np
import pytest

import qorn
from qorn import dft_couplings as dft

# Planar ethylene in the xy plane, C=C along x (Å).
ETHYLENE_SYMBOLS = ["C", "C", "H", "H", "H", "H"]
ETHYLENE = np.array([[0.6695, 0.0, 0.0], [-0.6695, 0.0, 0.0], [1.2321, 0.9289, 0.0], [1.2321, -0.9289, 0.0],
                     [-1.2321, 0.9289, 0.0], [-1.2321, -0.9289, 0.0]])
STACK_A = 3.8  # cofacial stack along z


def python_command(*arguments):
    return subprocess.run([sys.executable, *arguments], capture_output=True, text=True, check=False,
                          env=dict(os.environ))


@pytest.fixture(scope="module")
def psi4():
    try:
        return dft._psi4()
    except ImportError as error:
        pytest.skip(f"psi4 cannot be imported: {error}")


@pytest.fixture(scope="module")
def stack(psi4):
    """HF/STO-3G couplings of the cofacial ethylene dimer, B = A + (0, 0, 3.8) Å."""
    return qorn.dft_couplings((ETHYLENE_SYMBOLS, ETHYLENE), (ETHYLENE_SYMBOLS, ETHYLENE + [0, 0, STACK_A]),
                              functional="HF", basis="STO-3G", e_convergence=1e-10, d_convergence=1e-10)


@pytest.mark.parametrize("orbital, lower, upper", [("HOMO", "HOMO-1", "HOMO"), ("LUMO", "LUMO", "LUMO+1")])
def test_t_eff_is_half_the_dimer_splitting(stack, orbital, lower, upper):
    # Two equivalent monomers whose frontier MOs mix with no others: the dimer's pair of levels is
    # e ± t_eff, so |t_eff| is half the splitting of the dimer's two levels.
    levels = stack["dimer_levels"]
    half_splitting = (levels[upper] - levels[lower]) / 2
    assert half_splitting > 0.05
    assert abs(stack[orbital]["t_eff"]) == pytest.approx(half_splitting, rel=0.02)


@pytest.mark.parametrize("orbital", ["HOMO", "LUMO"])
def test_equivalent_monomers_and_phase(stack, orbital):
    c = stack[orbital]
    assert stack["translated_copy"]
    assert c["e_A"] == pytest.approx(c["e_B"], abs=1e-6)
    # Monomer levels shift in the dimer's field but stay near the monomer's own.
    assert abs(c["e_A"] - c["monomer_level_A"]) < 0.5
    # B is A translated with the same phase; the π lobes that face each other across the stack have
    # opposite signs, so the overlap is negative.
    assert c["S"] < -1e-3
    assert c["degeneracy_A"] == c["degeneracy_B"] == 1
    expected = (c["J"] - c["S"] * (c["e_A"] + c["e_B"]) / 2) / (1 - c["S"] ** 2)
    assert c["t_eff"] == pytest.approx(expected, rel=1e-12)


def test_phase_does_not_depend_on_the_sign_the_scf_returns():
    vector = np.array([0.1, -0.7, 0.3, 0.7 * (1 - 1e-5), -0.2])
    assert dft.pivot(vector) == 1  # ties within 0.1 % go to the first function
    assert dft.pivot(-vector) == 1


def _synthetic_monomer(rng, levels_ev, occupied):
    """Orthonormal MOs over two functions per atom, with the given levels (eV)."""
    nbf = len(levels_ev)
    c, _ = np.linalg.qr(rng.standard_normal((nbf, nbf)))
    return {"C": c, "eps": np.array(levels_ev) / dft.HARTREE_EV, "nocc": occupied, "energy": 0.0,
            "centres": np.repeat(np.arange(nbf // 2), 2)}


def test_degenerate_sets_report_invariants():
    # Monomers with a doubly degenerate HOMO: any rotation within the set is as good an SCF answer.
    # The singular values of the set's block must not change with it; the single-orbital t_eff may.
    rng = np.random.default_rng(7)
    nbf = 6
    a = _synthetic_monomer(rng, [-9.0, -6.0, -6.0, 1.0, 2.0, 3.0], occupied=3)
    b = _synthetic_monomer(rng, [-9.0, -6.0, -6.0, 1.0, 2.0, 3.0], occupied=3)
    f = rng.standard_normal((2 * nbf, 2 * nbf)) * 0.05
    overlap = np.eye(2 * nbf) + (f + f.T) * 0.1
    dimer = {"C": np.eye(2 * nbf), "eps": np.linspace(-10, 5, 2 * nbf) / dft.HARTREE_EV, "nocc": 6,
             "S": overlap, "F": f + f.T, "centres": np.repeat(np.arange(nbf), 2)}
    first = dft.project(a, b, dimer, translated=False)
    angle = 0.4
    turned = dict(b, C=b["C"].copy())
    pair = b["C"][:, 1:3]
    turned["C"][:, 1:3] = pair @ np.array([[np.cos(angle), -np.sin(angle)], [np.sin(angle), np.cos(angle)]])
    second = dft.project(a, turned, dimer, translated=False)
    assert first["HOMO"]["degeneracy_A"] == first["HOMO"]["degeneracy_B"] == 2
    assert second["HOMO"]["t_singular_values"] == pytest.approx(first["HOMO"]["t_singular_values"], rel=1e-10)
    assert abs(second["HOMO"]["t_eff"] - first["HOMO"]["t_eff"]) > 1e-4
    assert "t_singular_values" not in first["LUMO"]


def test_crystal_dimers_are_the_pairs_of_qorn_crystal(anthracene):
    dimers = dft.crystal_dimers(anthracene)
    assert [d["pair"]["class"] for d in dimers] == [c.label for c in anthracene.classes]
    for dimer in dimers:
        a, b = dimer["a"], dimer["b"]
        assert len(a.symbols) == len(b.symbols) == 24
        assert sorted(a.symbols) == ["C"] * 14 + ["H"] * 10
        distance = np.linalg.norm(b.positions.mean(axis=0) - a.positions.mean(axis=0))
        assert distance == pytest.approx(dimer["pair"]["distance"], abs=1e-3)
        contact = np.min(np.linalg.norm(a.positions[:, None] - b.positions[None], axis=2))
        assert contact == pytest.approx(anthracene.pairs[dimer["pair"]["index"]].contact, abs=1e-3)
    b_axis = next(d for d in dimers if d["pair"]["translation"] == [0, 1, 0] and d["pair"]["a"] == d["pair"]["b"])
    assert dft.is_translated_copy(b_axis["a"], b_axis["b"])
    np.testing.assert_allclose(b_axis["b"].positions - b_axis["a"].positions,
                               np.tile(anthracene.lattice[1], (24, 1)), atol=1e-9)


def test_crystal_pairs_are_chosen_by_class_or_index(anthracene):
    by_label = dft.crystal_dimers(anthracene, ["D2"])
    assert [d["pair"]["class"] for d in by_label] == ["D2"]
    assert len(dft.crystal_dimers(anthracene, "all")) == len(anthracene.pairs)
    with pytest.raises(ValueError, match="no class 'D99'"):
        dft.crystal_dimers(anthracene, ["D99"])


def test_package_import_leaves_psi4_alone():
    done = python_command("-c", "import sys, qorn; f = qorn.dft_couplings; "
                                "assert callable(f) and 'psi4' not in sys.modules; print(f.__name__)")
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "qorn.dft_couplings"


@pytest.mark.parametrize("text, line, found", [
    ("x\ncomment\n", 1, 'found "x"'),
    ("2\ncomment\nC 0 0 0\n", 3, "ends after 1 atom"),
    ("1\ncomment\nC 0 zero 0\n", 3, 'found "zero"'),
])
def test_command_names_the_bad_line(tmp_path, ethylene_xyz, text, line, found):
    """The library's XYZ reader: the file, the line and what it found, on standard error alone."""
    bad = tmp_path / "bad.xyz"
    bad.write_text(text)
    done = python_command("-m", "qorn.dft_couplings", str(ethylene_xyz), str(bad))
    assert done.returncode == 1
    assert done.stdout == ""
    assert done.stderr.startswith(f"qorn.dft_couplings: {bad}, line {line}: ")
    assert found in done.stderr and done.stderr.count("\n") == 1


def test_command_help_and_usage(ethylene_xyz):
    done = python_command("-m", "qorn.dft_couplings", "--help")
    assert done.returncode == 0 and "t_eff" in done.stdout and "--json" in done.stdout
    done = python_command("-m", "qorn.dft_couplings", str(ethylene_xyz))
    assert done.returncode == 1
    assert done.stderr == "qorn.dft_couplings: expected two XYZ files (A and B), found 1\n"


def test_command_matches_the_call(psi4, stack, tmp_path):
    files = []
    for name, shift in (("a", 0.0), ("b", STACK_A)):
        path = tmp_path / f"{name}.xyz"
        rows = "".join(f"{s} {x:.10f} {y:.10f} {z + shift:.10f}\n" for s, (x, y, z) in zip(ETHYLENE_SYMBOLS, ETHYLENE))
        path.write_text(f"6\nethylene {name}\n{rows}")
        files.append(str(path))
    out = tmp_path / "couplings.json"
    done = python_command("-m", "qorn.dft_couplings", *files, "--functional", "HF", "--basis", "STO-3G",
                          "--e-convergence", "1e-10", "--d-convergence", "1e-10", "--json", str(out))
    assert done.returncode == 0, done.stderr
    assert "HOMO" in done.stdout and "LUMO" in done.stdout
    document = json.loads(out.read_text())
    assert document["settings"]["basis"] == "STO-3G"
    assert "pivot" in document["phase_convention"]
    (record,) = document["records"]
    for orbital in ("HOMO", "LUMO"):
        for key in ("J", "S", "e_A", "e_B", "t_eff"):
            assert record[orbital][key] == pytest.approx(stack[orbital][key], rel=1e-6, abs=1e-7)
