"""The library's values and stages from Python, against closed forms,
numpy and the tools built from the same stages."""

import json

import numpy as np
import pytest

import qorn
from conftest import ANTHRACENE_CIF, ETHYLENE_XYZ, PENTACENE_XYZ

# The overlap engine's ångström-to-bohr factor (single precision, as the
# classic reports were computed with it).
ANGSTROM_TO_BOHR = float(np.float32(1.8897269))


def hydrogen_1s_overlap(r_bohr):
    """<1s_A|1s_B> of two 1s Slater orbitals (zeta = 1/bohr) R bohr apart."""
    return np.exp(-r_bohr) * (1 + r_bohr + r_bohr ** 2 / 3)


def hydrogen_basis(atoms):
    return qorn.Basis([qorn.Shell(atom=a, n=1, l=0, terms=[qorn.ExponentTerm(1.0)]) for a in range(atoms)])


def h2_in_one_molecule(r_angstrom, options):
    molecule = qorn.Molecule(["H", "H"], [(0, 0, 0), (0, 0, r_angstrom)])
    s = qorn.overlap_matrix(molecule, hydrogen_basis(2), options=options).S
    assert s[0, 0] == pytest.approx(1, abs=1e-6) and s[0, 1] == s[1, 0]
    return s[0, 1]


def h2_as_two_molecules(r_angstrom, options):
    atom = qorn.Molecule(["H"], [(0, 0, 0)])
    return qorn.overlap_matrix(atom, hydrogen_basis(1), atom, hydrogen_basis(1), t=(0, r_angstrom, 0),
                               options=options).S[0, 0]


def h2_as_one_pair(r_angstrom, options):
    s1 = qorn.SlaterFunction(n=1, l=0, m=0, zeta=1.0)
    return qorn.slater_overlap(s1, (0, 0, 0), s1, (r_angstrom, 0, 0)).value


# R (bohr) from bonded to beyond the classic 10-bohr cut-off.
DISTANCES_BOHR = [0.5, 1.4, 3.0, 6.0, 12.0]


@pytest.mark.parametrize("r_bohr", DISTANCES_BOHR)
@pytest.mark.parametrize("overlap", [h2_in_one_molecule, h2_as_two_molecules])
def test_overlap_matrix_of_h2_is_the_closed_form(overlap, r_bohr):
    r_angstrom = r_bohr / ANGSTROM_TO_BOHR
    # Single precision throughout: ~1e-7 relative, plus the rounding of R.
    assert overlap(r_angstrom, None) == pytest.approx(hydrogen_1s_overlap(r_bohr), rel=2e-6)
    classic = overlap(r_angstrom, qorn.OverlapOptions(cutoff_bohr=qorn.CLASSIC_CUTOFF_BOHR))
    if r_bohr > qorn.CLASSIC_CUTOFF_BOHR:
        assert classic == 0
    else:
        assert classic == overlap(r_angstrom, None)


@pytest.mark.parametrize("r_bohr", DISTANCES_BOHR)
def test_single_slater_pair_is_the_closed_form(r_bohr):
    assert h2_as_one_pair(r_bohr / ANGSTROM_TO_BOHR, None) == pytest.approx(hydrogen_1s_overlap(r_bohr), rel=2e-6)


def test_functions_the_engine_cannot_evaluate_are_reported_not_computed():
    f = qorn.SlaterFunction(n=4, l=3, m=0, zeta=1.0)  # f orbitals are beyond the engine
    result = qorn.slater_overlap(f, (0, 0, 0), f, (0, 0, 1))
    assert not result.evaluated and result.reason
    with pytest.raises(ValueError, match="shell"):
        qorn.overlap_matrix(qorn.Molecule(["H"], [(0, 0, 0)]), qorn.Basis([qorn.Shell(5, 1, 0, [1.0])]))


def ethylene():
    lines = ETHYLENE_XYZ.splitlines()[2:]
    symbols = [line.split()[0] for line in lines]
    positions = [[float(x) for x in line.split()[1:]] for line in lines]
    return qorn.Molecule(symbols, positions)


@pytest.mark.parametrize("t, options", [
    ((3.5, 0, 0), None),                  # stacked pi systems
    ((3.5, 1.2, 0.4), None),              # slipped
    ((0, 4.5, 0), None),                  # side by side
    ((4.5, 0, 0), qorn.OverlapOptions(qorn.CLASSIC_CUTOFF_BOHR)),  # atom pairs on both sides of the cut-off
], ids=["stacked", "slipped", "side-by-side", "classic-cutoff"])
def test_mo_overlap_is_c_s_c_of_the_basis_overlap(t, options):
    molecule = ethylene()
    mos = qorn.run_eht(molecule)
    basis, c = mos.basis, mos.coefficients
    s = qorn.overlap_matrix(molecule, basis, molecule, basis, t=t, options=options).S
    result = qorn.mo_overlap(molecule, basis, mos.mos(), molecule, basis, mos.mos(), t=t, options=options)
    assert result.S.dtype == np.float32 and result.S.shape == (len(mos.levels),) * 2
    assert not result.rejected
    expected = c @ s.astype(np.float64) @ c.T
    # The engine rounds coefficients to float and sums in float.
    np.testing.assert_allclose(result.S, expected, atol=2e-6)
    assert np.abs(expected).max() > 1e-4  # the molecules do overlap
    if options is not None:
        distances = qorn.atom_distances_bohr(molecule, molecule, t)
        assert distances.min() < options.cutoff_bohr < distances.max()
        uncut = qorn.mo_overlap(molecule, basis, mos.mos(), molecule, basis, mos.mos(), t=t).S
        assert not np.array_equal(result.S, uncut)


def test_qorn_eht_is_run_eht_with_the_default_options(ethylene_xyz):
    from_tool = qorn.eht(ethylene_xyz)
    from_stage = qorn.run_eht(ethylene(), qorn.default_eht_parameters(), qorn.EhtOptions())
    np.testing.assert_array_equal(from_tool.levels, from_stage.levels)
    np.testing.assert_array_equal(from_tool.coefficients, from_stage.coefficients)
    assert from_tool.result.basis == from_stage.basis
    assert from_tool.molecule == from_stage.molecule == ethylene()
    # A Molecule goes to the tool as it is.
    np.testing.assert_array_equal(qorn.eht(ethylene()).coefficients, from_stage.coefficients)


def test_molecule_positions_are_a_read_only_view():
    positions = np.array([[0.0, 0.0, 0.0], [0.0, 0.0, 0.74], [1.0, 2.0, 3.0]])
    molecule = qorn.Molecule(["H", "H", "He"], positions)
    view = molecule.positions
    np.testing.assert_array_equal(view, positions)
    assert not view.flags.writeable and np.shares_memory(view, molecule.positions)
    assert [a.element for a in molecule.atoms] == molecule.symbols == ["H", "H", "He"]
    np.testing.assert_array_equal(molecule.atoms[2].position, [1, 2, 3])
    with pytest.raises(ValueError, match="one position"):
        qorn.Molecule(["H"], positions)


def test_the_crystal_stages_one_by_one_make_the_tools_table(anthracene):
    crystal = qorn.read_cif(str(ANTHRACENE_CIF))
    molecules = qorn.build_molecules(crystal)
    table = qorn.find_pairs(molecules, qorn.PairOptions())
    # The tool's default model, as a caller of the stages chooses it.
    model = qorn.coupling_model(qorn.default_coupling_model())
    options = qorn.CouplingOptions()
    orbitals = qorn.crystal_orbitals(molecules, model, options)
    couplings = [qorn.pair_coupling(molecules, orbitals, pair, model, options) for pair in table.pairs]
    made = qorn.coupling_table(crystal, molecules, table, orbitals, couplings, model, options)
    assert made == anthracene.coupling_table
    assert qorn.coupling_table_json(made) == anthracene.to_json()
    with pytest.raises(ValueError, match="one per pair"):
        qorn.coupling_table(crystal, molecules, table, orbitals, couplings[1:], model, options)


@pytest.mark.parametrize("name", ["eht", "calibrated", "gfn2-xtb"])
def test_dimer_coupling_of_each_pairs_molecules_equals_the_table(name):
    """qorn.dimer_coupling of a pair's two molecules as they stand in the crystal (one an
    ase.Atoms) gives the couplings of the crystal's table: the signs too where B is a
    translated copy of A, the magnitudes where B is another symmetry copy (its orbitals then
    have a phase of their own)."""
    if name.endswith("xtb") and not qorn.xtb_available():
        pytest.skip("the package was built without the xtb library")
    ase = pytest.importorskip("ase")
    result = qorn.crystal(ANTHRACENE_CIF, model=name, progress=lambda done, total: None)
    molecules = result.molecular_crystal
    lattice = np.array(result.lattice)
    for pair in result.pair_table.pairs:
        a = molecules.molecules[pair.a].molecule
        b = qorn.translated(molecules.molecules[pair.b].molecule, np.array(pair.translation) @ lattice)
        atoms_b = ase.Atoms(symbols=b.symbols, positions=b.positions)
        alone = qorn.dimer_coupling(a, atoms_b, model=name)
        listed = next(p for p in result.coupling_table.pairs
                      if (p.a, p.b, tuple(p.translation)) == (pair.a, pair.b, tuple(pair.translation)))
        translation = pair.a == pair.b
        for orbital, coupling in alone.items():
            expected = listed.orbitals[orbital].t_eff
            found = coupling.t_eff if translation else abs(coupling.t_eff)
            assert found == pytest.approx(expected if translation else abs(expected), rel=5e-5, abs=1e-8)


def test_coupling_table_json_round_trip(tmp_path, anthracene):
    table = anthracene.coupling_table
    text = table.to_json()
    path = tmp_path / "table.json"
    path.write_text(text)
    read = qorn.read_coupling_table(str(path))
    assert qorn.parse_coupling_table(text, str(path)) == read
    # Written again, the text is the same (its source named alike); read
    # again, the value too.
    again = qorn.parse_coupling_table(text, table.source)
    assert qorn.coupling_table_json(again) == text
    assert qorn.parse_coupling_table(qorn.coupling_table_json(again), table.source) == again
    # The values survive: the table made in memory and the one read differ
    # only in the lines where entries start.
    assert read.source == str(path) and all(p.line > 0 for p in read.pairs)
    for made, back in zip(table.pairs, read.pairs):
        assert (made.a, made.b, made.translation, made.pair_class) == (back.a, back.b, back.translation, back.pair_class)
        assert made.orbitals == back.orbitals
    np.testing.assert_array_equal(read.lattice, table.lattice)
    assert [m.orbital_energies for m in read.molecules] == [m.orbital_energies for m in table.molecules]


def chain_table(onsite, t, t_eff, a=4.0):
    """One molecule per cell, coupled to its neighbour along a (Å)."""
    return qorn.parse_coupling_table(json.dumps({
        "lattice": [[a, 0, 0], [0, 10, 0], [0, 0, 10]],
        "molecules": [{"formula": "X", "centroid": [0, 0, 0], "symmetry": "x,y,z",
                       "orbitals": {"HOMO": {"energy": onsite}}}],
        "pairs": [{"a": 0, "b": 0, "translation": [1, 0, 0], "class": "A", "HOMO": {"t": t, "t_eff": t_eff}}],
    }), "chain")


@pytest.mark.parametrize("coupling, onsite, t, t_eff", [
    ("t_eff", -5.0, 0.030, -0.045),
    ("t", -5.0, 0.030, -0.045),
    ("t_eff", 0.0, 0.0, 0.1),
])
def test_chain_bands_are_the_cosine_band(coupling, onsite, t, t_eff):
    model = qorn.tight_binding_model(chain_table(onsite, t, t_eff), qorn.TightBindingOptions(coupling=coupling))
    hopping = {"t": t, "t_eff": t_eff}[coupling]
    k1 = np.linspace(-0.5, 0.5, 41)
    k = np.column_stack([k1, np.full_like(k1, 0.3), np.zeros_like(k1)])  # k2, k3 change nothing
    expected = onsite + 2 * hopping * np.cos(2 * np.pi * k1)
    np.testing.assert_allclose(qorn.band_energies(model, k)[:, 0], expected, atol=1e-14)
    assert qorn.band_energies(model, k[7])[0] == pytest.approx(expected[7], abs=1e-14)
    h = qorn.bloch_hamiltonian(model, k[7])
    assert h.shape == (1, 1) and h[0, 0].real == pytest.approx(expected[7], abs=1e-14)
    np.testing.assert_allclose(model.lattice @ model.reciprocal.T, 2 * np.pi * np.eye(3), atol=1e-14)


def test_the_model_of_a_bands_run_gives_its_path_energies(anthracene):
    result = qorn.bands(anthracene, mesh=8)
    model = qorn.tight_binding_model(anthracene.coupling_table)
    np.testing.assert_array_equal(qorn.band_energies(model, result.path.k), result.path.energies)
    np.testing.assert_array_equal(result.model.onsite, model.onsite)


def test_mulliken_populations_of_the_library_are_the_runs():
    # The populations sum to the electrons, and the atomic charges to the
    # molecule's charge (the valence electrons minus the populations).
    run = qorn.eht(PENTACENE_XYZ)
    p = qorn.mulliken_populations(run.result)
    np.testing.assert_array_equal(p.gross, run.mulliken["gross_populations"])
    np.testing.assert_array_equal(p.charges, run.mulliken["atomic_charges"])
    assert p.atoms.sum() == pytest.approx(run.electrons, rel=1e-12)
    assert p.charges.sum() == pytest.approx(run.charge, abs=1e-9)
    assert [b["label"] for b in run.basis] == [qorn.function_label(b["n"], b["l"], b["m"]) for b in run.basis]
    assert qorn.eht_parameter_sources(["extra.txt"])[1:] == ["extra.txt"]


def test_coupling_gradients_of_a_stack_are_translation_invariant_and_follow_the_distance():
    """qorn.coupling_gradients on a cofacial ethylene stack: moving the pair as a whole changes
    nothing (A's translation gradients opposite to B's), and the gradient along the stack is the
    slope of t_eff against the distance computed directly."""
    model = qorn.coupling_model("eht")
    a = qorn.Molecule(["C", "C", "H", "H", "H", "H"],
                      [[0.667, 0, 0], [-0.667, 0, 0], [1.23, 0.92, 0], [1.23, -0.92, 0], [-1.23, 0.92, 0],
                       [-1.23, -0.92, 0]])
    options = qorn.CouplingOptions(orbitals=["HOMO"])

    def t_eff(distance):
        b = qorn.translated(a, [0.3, 0.2, distance])
        return qorn.dimer_coupling(a, b, model, ["HOMO"])["HOMO"].t_eff

    b = qorn.translated(a, [0.3, 0.2, 3.8])
    placed_a, placed_b = qorn.dimer_orbitals(a, b, model, options)
    body_a, body_b = qorn.rigid_body(a), qorn.rigid_body(b)
    (g,) = qorn.coupling_gradients(placed_a, body_a, placed_b, body_b, model, options)
    np.testing.assert_allclose(g.d_t_eff[:3], -g.d_t_eff[6:9], rtol=1e-3, atol=1e-7)
    slope = (t_eff(3.81) - t_eff(3.79)) / 0.02
    assert g.d_t_eff[8] == pytest.approx(slope, rel=1e-3)
    moved = qorn.rigid_body_moved(b, body_b, [0, 0, 0.1, 0, 0, 0])
    np.testing.assert_allclose(np.array(moved.positions) - np.array(b.positions), [[0, 0, 0.1]] * 6, atol=1e-12)
