"""The package as cmake --install lays it out: importable from the
documented folder of the prefix, outside the build tree."""

import os
import pathlib
import subprocess
import sys

import pytest

import qorn


def test_installed_package_imports_and_computes_as_the_build_tree(tmp_path, ethylene_xyz):
    build, cmake = os.environ.get("QORN_BUILD_DIR"), os.environ.get("QORN_CMAKE")
    if not build or not cmake:
        pytest.skip("QORN_BUILD_DIR and QORN_CMAKE name the build (the tests run under CTest)")
    prefix = tmp_path / "prefix"
    done = subprocess.run([cmake, "--install", build, "--component", "python", "--prefix", str(prefix)],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    version = f"python{sys.version_info.major}.{sys.version_info.minor}"
    found = sorted(prefix.glob(f"lib*/**/{version}/dist-packages/qorn/__init__.py"))
    assert len(found) == 1, f"expected one installed qorn/__init__.py, found {found}"
    site = found[0].parent.parent
    assert sorted(p.name for p in site.joinpath("qorn").glob("*.py")) == \
        sorted(p.name for p in pathlib.Path(qorn.__file__).parent.glob("*.py"))
    script = ("import sys, qorn; r = qorn.eht(sys.argv[1]); "
              "print(qorn.__file__); print(repr(float(r.levels[r.homo])))")
    environment = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    environment["PYTHONPATH"] = str(site)
    done = subprocess.run([sys.executable, "-c", script, str(ethylene_xyz)], capture_output=True, text=True,
                          env=environment, cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    where, homo = done.stdout.split()
    assert pathlib.Path(where).is_relative_to(prefix)
    built = qorn.eht(ethylene_xyz)
    assert float(homo) == built.levels[built.homo]
