"""qorn.bands against qorn-bands on the anthracene pair table, and its
arrays and picture."""

import json

import numpy as np
import pytest

import qorn
from conftest import ANTHRACENE_CIF, SOURCE, tool_json

# A coarse mesh keeps the tests quick; both sides use it.
MESH = 12

OPTION_CASES = [
    ({}, []),
    ({"orbital": "LUMO", "coupling": "t", "electrons_per_molecule": 0.5, "masses": "both"},
     ["--orbital", "LUMO", "--coupling", "t", "--electrons-per-molecule", "0.5", "--masses", "both"]),
    # dos_width in meV, as --dos-width.
    ({"path": "G 0 0 0, Y 0 0.5 0, C 0.5 0.5 0", "path_points": 40, "onsite": "equal", "dos_width": 5},
     ["--path", "G 0 0 0, Y 0 0.5 0, C 0.5 0.5 0", "--path-points", "40", "--onsite", "equal",
      "--dos-width", "5"]),
    ({"path": [("G", (0, 0, 0)), ("Z", (0, 0, 0.5)), ("E", (0.5, 0, 0.5))], "fermi_plane": "ac", "fermi_grid": 50,
      "electrons_per_molecule": 1.5},
     ["--path", "G 0 0 0, Z 0 0 0.5, E 0.5 0 0.5", "--fermi-plane", "ac", "--fermi-grid", "50",
      "--electrons-per-molecule", "1.5"]),
]
OPTION_IDS = ["defaults", "lumo-t-filling-masses", "path-onsite-dos", "points-fermi-plane"]


@pytest.mark.parametrize("keywords, options", OPTION_CASES, ids=OPTION_IDS)
def test_json_is_the_commands_json(tmp_path, anthracene_table, keywords, options):
    expected = tool_json("qorn-bands", tmp_path, anthracene_table, "--mesh", MESH, *options)
    assert qorn.bands(str(anthracene_table), mesh=MESH, **keywords).to_json() == expected


@pytest.mark.parametrize("keywords, options", OPTION_CASES, ids=OPTION_IDS)
def test_bands_of_the_crystal_result_are_the_commands_on_its_json(tmp_path, anthracene_table, anthracene, keywords,
                                                                   options):
    # qorn-crystal --json, then qorn-bands on that file, against the
    # CouplingTable handed over in memory: the same document but for the
    # name of the table's source.
    expected = json.loads(tool_json("qorn-bands", tmp_path, anthracene_table, "--mesh", MESH, *options))
    found = json.loads(qorn.bands(anthracene, mesh=MESH, **keywords).to_json())
    assert found.pop("source") == str(ANTHRACENE_CIF) and expected.pop("source") == str(anthracene_table)
    assert found == expected


def test_results_in_memory_equal_the_files(tmp_path, anthracene, anthracene_table):
    document = json.loads(tool_json("qorn-bands", tmp_path, anthracene_table, "--mesh", MESH,
                                    "--electrons-per-molecule", "1"))
    # The crystal result straight from memory, without a file between.
    result = qorn.bands(anthracene, mesh=MESH, electrons_per_molecule=1)
    assert result.bands == [(b["min"], b["max"]) for b in document["bands"]]
    assert result.fermi_energy == document["fermi_energy"]
    np.testing.assert_array_equal(result.path.k, [p["k"] for p in document["path"]])
    np.testing.assert_array_equal(result.path.distance, [p["distance"] for p in document["path"]])
    np.testing.assert_array_equal(result.path.energies, [p["energies"] for p in document["path"]])
    assert [label for label, _ in result.path.labels] == [p["label"] for p in document["path"] if "label" in p]
    # The Eigen (column-major) matrices viewed as rows: a_i . b_j = 2 pi delta_ij.
    np.testing.assert_array_equal(result.lattice, document["lattice"])
    np.testing.assert_array_equal(result.reciprocal_vectors, document["reciprocal_vectors"])
    np.testing.assert_allclose(result.lattice @ result.reciprocal_vectors.T, 2 * np.pi * np.eye(3), atol=1e-12)
    # And the table as a dict, as json.load gives it.
    table = json.loads(anthracene.to_json())
    assert qorn.bands(table, mesh=MESH, electrons_per_molecule=1).bands == result.bands


def test_path_as_points_equals_path_as_text(anthracene_table):
    text = qorn.bands(anthracene_table, mesh=MESH, path="G 0 0 0, X 0.5 0 0, Z 0 0 0.5")
    points = qorn.bands(anthracene_table, mesh=MESH, path=[("G", (0, 0, 0)), ("X", (0.5, 0, 0)), ("Z", (0, 0, 0.5))])
    np.testing.assert_array_equal(text.path.energies, points.path.energies)
    assert text.path.labels == points.path.labels


def test_band_edges_enclose_the_path_and_the_dos_holds_two_states(anthracene_table):
    r = qorn.bands(anthracene_table, mesh=MESH)
    energies = r.path.energies
    assert energies.shape == (len(r.path.distance), 2)
    for band, (low, high) in enumerate(r.bands):
        assert low <= energies[:, band].min() and energies[:, band].max() <= high
    # Both spins of one orbital per molecule; the Gaussian tails beyond the
    # sampled 5 widths hold ~1e-6 of it.
    dos = r.dos
    assert np.trapz(dos.states, dos.energies) == pytest.approx(2.0, rel=1e-4)
    assert not dos.states.flags.writeable and not r.path.energies.flags.writeable


def test_effective_masses_on_request_equal_those_of_the_run(anthracene_table):
    with_masses = qorn.bands(anthracene_table, mesh=MESH, masses="holes")
    asked = qorn.bands(anthracene_table, mesh=MESH).effective_masses("holes")
    assert asked == json.loads(with_masses.to_json())["effective_masses"]
    holes = asked[0]
    # At a band maximum both carriers' masses are positive (or infinite).
    assert all(p["mass"] is None or p["mass"] > 0 for p in holes["principal"])
    with pytest.raises(ValueError, match="holes, electrons or both"):
        with_masses.effective_masses("protons")


def test_plot_draws_every_band_along_the_path(anthracene_table):
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    r = qorn.bands(anthracene_table, mesh=MESH, electrons_per_molecule=1)
    figure, ax = plt.subplots()
    assert r.plot(ax) is ax
    lines = [line for line in ax.get_lines() if len(line.get_xdata()) == len(r.path.distance)]
    assert len(lines) == 2
    for band, line in enumerate(lines):
        np.testing.assert_array_equal(line.get_ydata(), r.path.energies[:, band])
    labels = [t.get_text() for t in ax.get_xticklabels()]
    assert labels[0] == "Γ" and len(labels) == len(r.path.labels)
    assert any(list(line.get_ydata()) == [r.fermi_energy] * 2 for line in ax.get_lines())
    plt.close(figure)


def test_fermi_surface_of_the_half_filled_square_lattice():
    # examples/bands/square.json: one molecule, t = -0.05 eV along a and b
    # (5 Å).  At half filling E_F = 0 and the Fermi line is the square
    # |k_x| + |k_y| = π/a, through the corners of the zone section (±π/a, ±π/a).
    r = qorn.bands(SOURCE / "examples" / "bands" / "square.json", electrons_per_molecule=1, mesh=100)
    half = np.pi / 5.0
    assert r.fermi_energy == pytest.approx(0.0, abs=1e-12)
    surface = r.fermi_surface
    assert surface["plane"] == "ab" and surface["energy"] == r.fermi_energy
    np.testing.assert_allclose(np.abs(surface["zone"]), half, rtol=1e-12)
    (sheet,) = surface["sheets"]
    points = sheet["segments"].reshape(-1, 2)
    assert len(points) > 100
    # Contour points are solved on the line to ~1e-13 eV; |∇E| = 2|t|a here.
    np.testing.assert_allclose(np.abs(points).sum(axis=1), half, atol=1e-9)
    # A full band set has no Fermi surface.
    assert qorn.bands(SOURCE / "examples" / "bands" / "square.json", electrons_per_molecule=2, mesh=20).fermi_surface is None


SQUARE = SOURCE / "examples" / "bands" / "square.json"
# 1001 x 1001 k points, beyond the million eigenvalues that make the
# analysis announce its mesh.
LARGE_MESH = 1001
MESH_LINE = f"qorn-bands: bands on a {LARGE_MESH} x {LARGE_MESH} x 1 k mesh"


def collect(lines):
    return lines.append


def refuse(_):
    raise ZeroDivisionError("stop")


@pytest.mark.parametrize("mesh, progress, announced", [
    (LARGE_MESH, None, "stderr"),          # sys.stderr as Python sees it, not the C++ stream
    (LARGE_MESH, "callback", "callback"),  # only the callback
    (20, None, None),                      # a quick mesh says nothing
])
def test_progress_reaches_sys_stderr_or_the_callback(capsys, mesh, progress, announced):
    lines = []
    result = qorn.bands(SQUARE, mesh=mesh, path_points=20, progress=collect(lines) if progress else None)
    assert result.mesh == [mesh, mesh, 1]
    err = capsys.readouterr().err
    assert (MESH_LINE in err) == (announced == "stderr")
    assert [line.startswith(MESH_LINE) for line in lines] == ([True] if announced == "callback" else [])
    if announced == "callback":
        assert err == "" and lines[0].endswith("\n")


def test_an_exception_of_the_progress_callback_is_raised_after_the_work():
    with pytest.raises(ZeroDivisionError, match="stop"):
        qorn.bands(SQUARE, mesh=LARGE_MESH, path_points=20, progress=refuse)


def test_options_compare_as_values(anthracene_table):
    # BandsOptions is a plain value: equal settings give equal options,
    # and the result of equal options on one table is the same document.
    a = qorn.BandsOptions(orbital="LUMO", mesh=MESH, path=qorn.parse_k_path("G 0 0 0, X 0.5 0 0"))
    b = qorn.BandsOptions(orbital="LUMO", mesh=MESH, path=[qorn.KPathPoint("G", (0, 0, 0)),
                                                           qorn.KPathPoint("X", (0.5, 0, 0))])
    assert a == b and a != qorn.BandsOptions(orbital="LUMO", mesh=MESH + 1)
    table = qorn.read_coupling_table(str(anthracene_table))
    assert qorn.analyse_bands(table, a).to_json() == qorn.analyse_bands(table, b).to_json()
