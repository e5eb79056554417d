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
