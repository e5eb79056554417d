"""qorn.mobility: the command's numbers from the package, its options by name, its errors as ValueError."""

import json
import os
import pathlib
import subprocess

import numpy as np
import pytest

import qorn
from conftest import ANTHRACENE_CIF, SOURCE

TABLE = SOURCE / "examples" / "anthracene" / "anthracene.json"


def command_document(tmp_path, *arguments):
    build = pathlib.Path(os.environ.get("QORN_BUILD_DIR", SOURCE / "build"))
    tool = build / "qorn-mobility"
    if not tool.exists():
        pytest.skip("qorn-mobility is not built")
    out = tmp_path / "mobility.json"
    subprocess.run([str(tool), str(TABLE), *arguments, "--json", str(out)], check=True, capture_output=True)
    return json.loads(out.read_text())


MODEL_CASES = [
    ({"lambda_": 0.138}, ["--lambda", "0.138"]),
    ({"orbital": "LUMO", "lambda_": 0.2, "temperature": 250}, ["--orbital", "LUMO", "--lambda", "0.2",
                                                                "--temperature", "250"]),
    ({"lambda_": 0.138, "kmc": True, "trajectories": 40, "hops": 50, "seed": 7},
     ["--lambda", "0.138", "--kmc", "--trajectories", "40", "--hops", "50", "--seed", "7"]),
    ({"model": "band", "tau": 10}, ["--model", "band", "--tau", "10"]),
    ({"model": "transient", "coupling": "t", "disorder_ratio": 0.3, "omega": 8, "realisations": 3,
      "supercell": (3, 3, 1), "seed": 5},
     ["--model", "transient", "--coupling", "t", "--disorder-ratio", "0.3", "--omega", "8", "--realisations", "3",
      "--supercell", "3,3,1", "--seed", "5"]),
]
MODEL_IDS = ["hopping", "hopping-lumo", "kmc", "band", "transient"]


@pytest.mark.parametrize("options, words", MODEL_CASES, ids=MODEL_IDS)
def test_the_package_gives_the_commands_document(tmp_path, options, words):
    # JSON writes every double to the digits that read back to it: equal
    # documents are equal numbers.
    assert qorn.mobility(TABLE, **options) == command_document(tmp_path, *words)


@pytest.mark.parametrize("options, words", MODEL_CASES, ids=MODEL_IDS)
def test_the_result_values_are_the_documents_numbers(tmp_path, options, words):
    # The MobilityResult of the library call against the command's file,
    # field by field: what the JSON holds is what the values hold.
    document = command_document(tmp_path, *words)
    settings = {"lambda_": "lambda_", "tau": "tau_fs"}
    kmc = qorn.KineticMonteCarloOptions(trajectories=40, hops=50, seed=7) if options.get("kmc") else None
    transient = (qorn.TransientOptions(disorder_ratio=0.3, omega_meV=8, realisations=3, supercell=(3, 3, 1), seed=5)
                 if options.get("model") == "transient" else None)
    plain = {settings.get(k, k): v for k, v in options.items() if k in ("orbital", "coupling", "temperature", "model",
                                                                        "lambda_", "tau")}
    result = qorn.carrier_mobility(qorn.read_coupling_table(str(TABLE)),
                                   qorn.MobilityOptions(**plain, kmc=kmc, transient=transient))
    mu = result.mobility
    np.testing.assert_array_equal(mu.tensor, document["tensor"])
    np.testing.assert_array_equal(mu.axes, [document["axes"][axis] for axis in "abc"])
    assert [p.value for p in mu.principal] == [p["value"] for p in document["principal"]]
    np.testing.assert_array_equal([p.direction for p in mu.principal], [p["direction"] for p in document["principal"]])
    if "error" in document:
        np.testing.assert_array_equal(mu.tensor_error, document["error"]["tensor"])
        np.testing.assert_array_equal(mu.axes_error, [document["error"]["axes"][axis] for axis in "abc"])
    else:
        assert mu.tensor_error is None and mu.axes_error is None
    if "master_equation" in document:
        np.testing.assert_array_equal(result.exact.tensor, document["master_equation"]["tensor"])
    if result.transient is not None:
        np.testing.assert_array_equal(result.transient.length_squared, document["length_squared"])
        assert list(result.transient.supercell) == document["supercell"]
    assert result.mesh == document.get("mesh")
    assert result.to_dict() == document and json.loads(result.to_json()) == document


def test_the_stages_one_by_one_give_the_whole_run():
    table = qorn.read_coupling_table(str(TABLE))
    options = qorn.MobilityOptions(lambda_=0.138)
    network = qorn.hopping_network(table, options)
    # Every pair in both directions; detailed balance of the Marcus rates,
    # k_ij / k_ji = exp(-dE_ij / kB T), with dE_ij = e_j - e_i.
    assert len(network.bonds) == 2 * len(table.pairs)
    kt = qorn.BOLTZMANN_EV_PER_K * network.temperature
    for forward, backward in zip(network.bonds[::2], network.bonds[1::2]):
        gain = network.site_energies[forward.to] - network.site_energies[forward.from_]
        assert forward.rate / backward.rate == pytest.approx(np.exp(-gain / kt), rel=1e-12)
    p = qorn.stationary_occupations(network)
    assert p.sum() == pytest.approx(1.0, rel=1e-12)
    assert qorn.hopping_mobility(network) == qorn.carrier_mobility(table, options).mobility
    mu = qorn.hopping_mobility(network)
    # The tensor is symmetric and its principal values are its eigenvalues.
    np.testing.assert_allclose(mu.tensor, mu.tensor.T, rtol=1e-12, atol=1e-15)
    np.testing.assert_allclose(sorted(p.value for p in mu.principal), np.linalg.eigvalsh(mu.tensor), rtol=1e-10)
    assert qorn.mobility_tensor(mu.tensor, network.lattice) == mu


@pytest.mark.parametrize("options, words", [
    ({"model": "band", "tau_fs": 10, "lambda_": 0.1}, "λ belongs to the hopping model"),
    ({"model": "transient", "kmc": "walks"}, "kinetic Monte Carlo belongs to the hopping model"),
    ({"lambda_": 0.1, "tau_fs": 10}, "τ belongs to the band model"),
    ({"lambda_": 0.1, "transient": "disorder"}, "settings belong to the transient model"),
])
def test_settings_of_another_model_are_refused(options, words):
    parts = {"walks": qorn.KineticMonteCarloOptions(), "disorder": qorn.TransientOptions()}
    options = qorn.MobilityOptions(**{k: parts.get(v, v) if isinstance(v, str) else v for k, v in options.items()})
    with pytest.raises(ValueError, match=words):
        qorn.check_mobility_options(options)
    with pytest.raises(ValueError, match=words):
        qorn.carrier_mobility(qorn.read_coupling_table(str(TABLE)), options)


def test_none_leaves_the_librarys_default(tmp_path):
    assert qorn.mobility(TABLE, orbital=None, coupling=None, temperature=None, model=None, lambda_=0.138) == \
        command_document(tmp_path, "--lambda", "0.138")


def test_a_crystal_result_goes_straight_in():
    # The committed table is the standard model's.
    crystal = qorn.crystal(ANTHRACENE_CIF, model="eht", progress=lambda done, total: None)
    from_result = qorn.mobility(crystal, lambda_=0.138)
    assert from_result["units"]["mobility"] == "cm2/(V s)"
    # The committed table holds the couplings to the digits JSON keeps.
    np.testing.assert_allclose(from_result["tensor"], qorn.mobility(TABLE, lambda_=0.138)["tensor"],
                                  rtol=1e-6, atol=1e-9)


@pytest.mark.parametrize("options", [{}, {"lambda_": -0.1}, {"lambda_": 0.1, "temperature": 0},
                                     {"model": "band"}, {"orbital": "HOMO-1", "lambda_": 0.1},
                                     {"model": "band", "tau": 10, "lambda_": 0.1},
                                     {"lambda_": 0.1, "trajectories": 10}, {"lambda_": 0.1, "seed": 3},
                                     {"lambda_": 0.1, "omega": 3}, {"model": "hop"}, {"coupling": "J"},
                                     {"model": "transient", "supercell": (3, 3)},
                                     {"lambda_": 0.1, "kmc": True, "trajectories": 1}])
def test_bad_options_raise_value_error(options):
    with pytest.raises(ValueError):
        qorn.mobility(TABLE, **options)
