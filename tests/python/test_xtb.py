"""qorn.xtb_dimer_coupling and qorn.reorganisation, when the package was built with the xtb
library: the values of the C++ calls as dicts, the method by name, errors as ValueError."""

import pytest

import qorn

pytestmark = pytest.mark.skipif(not hasattr(qorn, "xtb_dimer_coupling"),
                                reason="the package was built without the xtb library")

ETHYLENE = qorn.Molecule(["C", "C", "H", "H", "H", "H"],
                         [[0, 0, 0.667], [0, 0, -0.667], [0, 0.923, 1.238], [0, -0.923, 1.238],
                          [0, 0.923, -1.238], [0, -0.923, -1.238]])


def test_a_cofacial_translated_copy_has_the_physical_sign_under_both_methods():
    b = qorn.translated(ETHYLENE, [3.6, 0, 0])
    for method in ("gfn1-xtb", "GFN2"):
        c = qorn.xtb_dimer_coupling(ETHYLENE, b, method=method, orbitals=["HOMO", "LUMO"])
        assert set(c) == {"HOMO", "LUMO"}
        homo = c["HOMO"]
        # Facing p lobes of one phase have opposite signs: S < 0, t_eff > 0, as in DFT.
        assert homo["S"] < 0 < homo["t_eff"]
        assert homo["t"] == pytest.approx(-10.0 * homo["S"])
        assert homo["t_eff"] == pytest.approx((homo["J"] - homo["S"] * (homo["e_A"] + homo["e_B"]) / 2)
                                              / (1 - homo["S"] ** 2))
        assert homo["e_A"] == pytest.approx(homo["e_B"], abs=1e-6)
        assert homo["degeneracy_A"] == homo["degeneracy_B"] == 1


def test_bad_input_raises_value_error_with_the_diagnostic():
    with pytest.raises(ValueError, match="expected gfn1-xtb or gfn2-xtb"):
        qorn.xtb_dimer_coupling(ETHYLENE, ETHYLENE, method="gfn0")
    with pytest.raises(ValueError, match="H to Rn"):
        qorn.xtb_dimer_coupling(ETHYLENE, qorn.Molecule(["Og"], [[0, 0, 9]]))
    with pytest.raises(ValueError, match="LUMO\\+n"):
        qorn.xtb_dimer_coupling(ETHYLENE, qorn.translated(ETHYLENE, [4, 0, 0]), orbitals=["SOMO"])


def test_reorganisation_of_ethylene():
    r = qorn.reorganisation(ETHYLENE)
    assert 0.05 < r["hole"] < 1.5 and 0.05 < r["electron"] < 1.5
    assert len(r["cation"].atoms) == 6


def _alkane(carbons):
    """All-trans C(n)H(2n+2), its zigzag in the xz plane along x (C-C 1.53 Å, C-C-C 111°, C-H 1.09 Å)."""
    import math
    half = math.radians(111 / 2)
    step, pucker = 1.53 * math.sin(half), 1.53 * math.cos(half) / 2
    along, across = 1.09 * math.cos(math.radians(109.5 / 2)), 1.09 * math.sin(math.radians(109.5 / 2))
    symbols, positions = [], []
    for i in range(carbons):
        side = 1 if i % 2 == 0 else -1
        x, z = i * step, side * pucker
        symbols += ["C", "H", "H"]
        positions += [[x, 0, z], [x, across, z + side * along], [x, -across, z + side * along]]
    last = pucker if (carbons - 1) % 2 == 0 else -pucker
    symbols += ["H", "H"]
    positions += [[-1.09, 0, pucker], [(carbons - 1) * step + 1.09, 0, last]]
    return qorn.Molecule(symbols, positions)


def test_a_dimer_of_three_hundred_atom_molecules_runs_on_its_own_stack():
    """604 atoms overflow a stack of 8 MiB inside the xtb library (once a crash of the
    interpreter); every calculation runs on a thread with a stack of 1 GiB.  30 Å apart,
    nothing couples."""
    a = _alkane(100)
    assert len(a.atoms) == 302
    homo = qorn.xtb_dimer_coupling(a, qorn.translated(a, [0, 0, 30]), orbitals=["HOMO"])["HOMO"]
    assert abs(homo["J"]) < 1e-6
    assert homo["e_A"] == pytest.approx(homo["monomer_level_A"], abs=2e-3)
