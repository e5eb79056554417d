"""The coupling models against the DFT reference set: the committed fit statistics follow from the
committed data and model, and the fit script's couplings are qorn-crystal's."""

import json
import os
import subprocess
import sys
import types

import pytest

import qorn
from conftest import ANTHRACENE_CIF, SOURCE

SCRIPT = SOURCE / "scripts" / "fit-coupling-model"


def fit_script():
    pytest.importorskip("scipy")
    # The script has no .py name to import it by: run its text as a module.
    module = types.ModuleType("fit_coupling_model")
    module.__file__ = str(SCRIPT)
    exec(compile(SCRIPT.read_text(), str(SCRIPT), "exec"), module.__dict__)
    return module


def test_the_committed_statistics_follow_from_the_committed_data():
    pytest.importorskip("scipy")
    environment = dict(os.environ, QORN_BUILD=os.environ.get("QORN_BUILD_DIR", str(SOURCE / "build")))
    done = subprocess.run([sys.executable, str(SCRIPT), "--check"], capture_output=True, text=True, env=environment,
                          check=False)
    assert done.returncode == 0, done.stderr
    statistics = json.loads(done.stdout)
    assert set(statistics) == {"eht", "calibrated"}


def test_the_fit_script_computes_what_qorn_crystal_computes():
    """The anthracene crystal pairs of the reference set are qorn.crystal's pairs: the script's
    couplings of their geometries (monomers run apart) equal the crystal path's (copies rotated),
    in magnitude, under both models; and the model file the script writes is the one compiled in."""
    script = fit_script()
    committed, built_in = script.committed_model(), qorn.coupling_model("calibrated")
    assert committed.parameters == built_in.parameters
    assert (committed.inter_k, committed.occupied_scale, committed.virtual_scale) == \
        (built_in.inter_k, built_in.occupied_scale, built_in.virtual_scale)
    records = {r["id"]: r for r in script.read_records() if r["id"].startswith("anthracene-crystal-")}
    assert len(records) == 3
    for name in ("eht", "calibrated"):
        model = qorn.coupling_model(name)
        crystal = qorn.crystal(ANTHRACENE_CIF, model=name, progress=lambda done, total: None)
        for label, pair_class in zip(("D1", "D2", "D3"), crystal.classes):
            pair = next(p for p in crystal.pairs if p.pair_class == pair_class.label)
            couplings = script.dimer_couplings(records[f"anthracene-crystal-{label}"], model)
            for orbital in ("HOMO", "LUMO"):
                assert abs(couplings[orbital][0]) == pytest.approx(abs(pair.orbitals[orbital].t_eff), rel=1e-5, abs=1e-7), \
                    (name, label, orbital)
