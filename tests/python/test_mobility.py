"""qorn.mobility: the command's numbers from the package, its options by name, its errors as ValueError."""

import json
import os
import pathlib
import subprocess

import numpy.testing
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


@pytest.mark.parametrize("options, words", [
    ({"lambda_": 0.138}, ["--lambda", "0.138"]),
    ({"orbital": "LUMO", "lambda_": 0.2, "temperature": 250}, ["--orbital", "LUMO", "--lambda", "0.2",
                                                                "--temperature", "250"]),
    ({"model": "band", "tau": 10}, ["--model", "band", "--tau", "10"]),
])
def test_the_package_gives_the_commands_document(tmp_path, options, words):
    assert qorn.mobility(TABLE, **options) == command_document(tmp_path, *words)


def test_a_crystal_result_goes_straight_in():
    # The committed table is the standard model's.
    crystal = qorn.crystal(ANTHRACENE_CIF, model="eht", progress=lambda done, total: None)
    from_result = qorn.mobility(crystal, lambda_=0.138)
    assert from_result["units"]["mobility"] == "cm2/(V s)"
    # The committed table holds the couplings to the digits JSON keeps.
    numpy.testing.assert_allclose(from_result["tensor"], qorn.mobility(TABLE, lambda_=0.138)["tensor"],
                                  rtol=1e-6, atol=1e-9)


@pytest.mark.parametrize("options", [{}, {"lambda_": -0.1}, {"lambda_": 0.1, "temperature": 0},
                                     {"model": "band"}, {"orbital": "HOMO-1", "lambda_": 0.1}])
def test_bad_options_raise_value_error(options):
    with pytest.raises(ValueError):
        qorn.mobility(TABLE, **options)
