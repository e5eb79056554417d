"""qorn.dft_reorganisation: the four-point scheme on LiH in HF/STO-3G (Psi4), checked against the
variational character of its brackets, the published bond length, the frame and its errors."""

import numpy as np
import pytest

import qorn
from qorn import dft_couplings as dft

LIH = (["Li", "H"], [[0.0, 0.0, 0.0], [0.0, 0.0, 1.60]])  # Å
# HF/STO-3G equilibrium bond length of LiH (Å): W. J. Hehre, L. Radom, P. v. R. Schleyer and
# J. A. Pople, Ab Initio Molecular Orbital Theory (Wiley, 1986), table 6.1; also NIST CCCBDB.
LIH_HF_STO3G_A = 1.510
SETTINGS = dict(functional="HF", basis="STO-3G", g_convergence="gau_tight", progress=None)


@pytest.fixture(scope="module")
def psi4():
    try:
        return dft._psi4()
    except ImportError as error:
        pytest.skip(f"psi4 cannot be imported: {error}")


@pytest.fixture(scope="module")
def lih(psi4):
    return qorn.dft_reorganisation(LIH, name="LiH", **SETTINGS)


def bond(record, state):
    a, b = np.array(record["geometries"][state]["positions"])
    return float(np.linalg.norm(a - b))


def test_lambdas_are_the_sums_of_two_nonnegative_relaxations(lih):
    e = lih["energies"]
    brackets = {"cation": e["cation"]["neutral"] - e["cation"]["cation"],
                "neutral_from_cation": e["neutral"]["cation"] - e["neutral"]["neutral"],
                "anion": e["anion"]["neutral"] - e["anion"]["anion"],
                "neutral_from_anion": e["neutral"]["anion"] - e["neutral"]["neutral"]}
    for name, hartree in brackets.items():
        # each bracket is a single surface's energy above its own minimum
        assert hartree >= 0, name
        assert lih["relaxation"][name] == pytest.approx(hartree * dft.HARTREE_EV, abs=1e-9)
    assert lih["hole"] == pytest.approx((brackets["cation"] + brackets["neutral_from_cation"]) * dft.HARTREE_EV,
                                        abs=1e-9)
    assert lih["electron"] == pytest.approx((brackets["anion"] + brackets["neutral_from_anion"]) * dft.HARTREE_EV,
                                            abs=1e-9)
    assert lih["hole"] > 0.1 and lih["electron"] >= 0
    assert lih["states"]["cation"] == {"charge": 1, "multiplicity": 2, "reference": "uhf"}
    assert lih["units"]["hole"] == "eV"


def test_geometries_match_the_published_minimum_and_the_bonding_picture(lih, psi4):
    assert bond(lih, "neutral") == pytest.approx(LIH_HF_STO3G_A, abs=0.003)
    # the cation loses an electron of the bonding sigma orbital: a longer, weaker bond
    assert bond(lih, "cation") > bond(lih, "neutral") + 0.2
    # the neutral optimum is a minimum: stretching or compressing by 0.02 Å costs energy
    symbols, positions = lih["geometries"]["neutral"]["symbols"], np.array(lih["geometries"]["neutral"]["positions"])
    axis = (positions[1] - positions[0]) / bond(lih, "neutral")
    settings = {"functional": "HF", "basis": "STO-3G", "scf_type": "df", "e_convergence": 1e-8,
                "d_convergence": 1e-8, "g_convergence": "gau_tight", "geom_maxiter": 100}
    from qorn.dft_reorganisation import _energy

    for step in (-0.02, 0.02):
        moved = positions + np.outer([0.0, 1.0], axis * step)
        assert _energy(psi4, symbols, moved, "neutral", settings, "LiH") > lih["energies"]["neutral"]["neutral"]


def test_lambdas_do_not_depend_on_the_frame(lih):
    angle = 0.7
    rotation = np.array([[np.cos(angle), -np.sin(angle), 0], [np.sin(angle), np.cos(angle), 0], [0, 0, 1]])
    turned = np.array(LIH[1]) @ rotation.T @ np.array([[1, 0, 0], [0, 0, 1], [0, 1, 0]]) + [3.0, -1.0, 2.0]
    moved = qorn.dft_reorganisation((LIH[0], turned), name="LiH moved", **SETTINGS)
    assert moved["hole"] == pytest.approx(lih["hole"], abs=2e-4)
    assert moved["electron"] == pytest.approx(lih["electron"], abs=2e-4)
    assert bond(moved, "cation") == pytest.approx(bond(lih, "cation"), abs=2e-3)


def test_errors_name_the_molecule_and_the_state(psi4):
    with pytest.raises(ValueError, match="LiH2: 5 electrons"):
        qorn.dft_reorganisation((["Li", "H", "H"], [[0, 0, 0], [0, 0, 1.6], [0, 0, 3.2]]), name="LiH2", **SETTINGS)
    with pytest.raises(ValueError, match="H2: 2 electrons; at least 4"):
        qorn.dft_reorganisation((["H", "H"], [[0, 0, 0], [0, 0, 0.74]]), name="H2", **SETTINGS)
    stretched = (LIH[0], [[0.0, 0.0, 0.0], [0.0, 0.0, 2.4]])
    with pytest.raises(RuntimeError, match=r"LiH: neutral \(charge 0, multiplicity 1\): the geometry optimisation"):
        qorn.dft_reorganisation(stretched, name="LiH", geom_maxiter=1, **SETTINGS)
