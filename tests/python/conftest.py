"""Shared fixtures: the command-line tools of the same build (paths from
CTest), the anthracene example, and runs of the tools to compare with."""

import os
import pathlib
import subprocess

import pytest

import qorn

SOURCE = pathlib.Path(os.environ.get("QORN_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
ANTHRACENE_CIF = SOURCE / "examples" / "anthracene" / "anthracene_COD5000168.cif"
PENTACENE_XYZ = SOURCE / "examples" / "eht-pentacene" / "pentacene.xyz"

# Planar ethylene, C=C along z (Å).
ETHYLENE_XYZ = """6
ethylene
C 0.000000 0.000000 0.667000
C 0.000000 0.000000 -0.667000
H 0.000000 0.923000 1.238000
H 0.000000 -0.923000 1.238000
H 0.000000 0.923000 -1.238000
H 0.000000 -0.923000 -1.238000
"""


def tool(name):
    variable = {"qorn-eht": "QORN_EHT", "qorn-crystal": "QORN_CRYSTAL", "qorn-bands": "QORN_BANDS",
                "qorn-mobility": "QORN_MOBILITY"}[name]
    path = os.environ.get(variable)
    if not path:
        pytest.skip(f"{variable} names no {name} (the tests run under CTest)")
    return path


def run_tool(name, *arguments):
    """The tool's exit status, standard output and standard error."""
    done = subprocess.run([tool(name), *map(str, arguments)], capture_output=True, text=True, check=False)
    return done.returncode, done.stdout, done.stderr


def tool_json(name, tmp_path, *arguments):
    """The text of the tool's --json file for the arguments."""
    out = tmp_path / f"{name}.json"
    status, _, err = run_tool(name, *arguments, "--json", out)
    assert status == 0, err
    return out.read_text()


def diagnostic(name, *arguments):
    """The one diagnostic of a failing run, without the tool's name."""
    status, _, err = run_tool(name, *arguments)
    assert status != 0
    prefix = name + ": "
    assert err.startswith(prefix), err
    return err[len(prefix):].rstrip("\n")


@pytest.fixture
def ethylene_xyz(tmp_path):
    path = tmp_path / "ethylene.xyz"
    path.write_text(ETHYLENE_XYZ)
    return path


@pytest.fixture(scope="session")
def anthracene():
    return qorn.crystal(str(ANTHRACENE_CIF))


@pytest.fixture(scope="session")
def anthracene_table(tmp_path_factory, anthracene):
    """The pair table of the anthracene example as qorn-crystal writes it."""
    path = tmp_path_factory.mktemp("table") / "anthracene.json"
    status, _, err = run_tool("qorn-crystal", ANTHRACENE_CIF, "--json", path)
    assert status == 0, err
    return path

