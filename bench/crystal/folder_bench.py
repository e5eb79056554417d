#!/usr/bin/env python3
"""qorn-crystal as a user runs it: whole processes on a folder of 100
structures (--jobs 1 and --jobs 2), and the time per structure against the
molecules per cell and the atoms per molecule.

The structure files are written by crystal_bench_structures (make_structures.cpp)
into a temporary folder; nothing is kept unless --keep is given.

    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
    cmake --build build -j2 --target qorn-crystal crystal_bench_structures
    bench/crystal/folder_bench.py --build build

Times: wall clock (time.perf_counter) and CPU (user + system of the child
process, from getrusage), seconds; medians over --runs runs, the --jobs 1
and --jobs 2 runs alternating so that both see the same load.
"""

import argparse
import json
import math
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]


def timed_run(command):
    """Runs `command`; returns a sample: wall s, CPU s (user + system), minor
    page faults (a count the load of the shared machine does not change) and
    the load average of the last minute before it."""
    load = os.getloadavg()[0]
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode != 0:
        sys.exit("folder_bench: " + " ".join(map(str, command)) + " failed:\n" + done.stderr)
    return {"wall": wall, "cpu": (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime),
            "faults": after.ru_minflt - before.ru_minflt, "load": load}


def median_runs(command, runs):
    """Samples of `runs` runs: the median of each measure, and the loads seen."""
    samples = [timed_run(command) for _ in range(runs)]
    m = {k: statistics.median(x[k] for x in samples) for k in ("wall", "cpu", "faults")}
    m["loads"] = [x["load"] for x in samples]
    return m


def folder_runs(programs, folder, count, out, runs, jobs_list):
    """Runs every (program, jobs) in turn, `runs` rounds; samples by (label, jobs)."""
    samples = {(label, j): [] for label, _ in programs for j in jobs_list}
    for _ in range(runs):
        for label, program in programs:
            for jobs in jobs_list:
                shutil.rmtree(out, ignore_errors=True)
                sample = timed_run([program, "--jobs", str(jobs), "--out", out, folder])
                written = len(list(Path(out).glob("*.json")))
                if written != count:
                    sys.exit(f"folder_bench: {program} wrote {written} JSON files for {count} structures")
                samples[(label, jobs)].append(sample)
    return samples


def structure_facts(json_path):
    d = json.loads(Path(json_path).read_text())
    molecules = d["molecules"]
    return {"z": d["z"], "atoms_per_molecule": molecules[0]["atoms"], "pairs": len(d["pairs"]),
            "distinct": len({m["prototype"] for m in molecules})}


def fitted_exponent(xs, ys):
    """Least-squares slope of log y against log x."""
    lx, ly = [math.log(x) for x in xs], [math.log(y) for y in ys]
    mx, my = statistics.fmean(lx), statistics.fmean(ly)
    return sum((a - mx) * (b - my) for a, b in zip(lx, ly)) / sum((a - mx) ** 2 for a in lx)


def scaling_table(crystal, files, key, title, work, runs, copies, start):
    """Each structure as a folder of `copies` copies, one process with --jobs 1:
    CPU per structure = (CPU of the process - start-up) / copies, so that the
    start-up and the noise of the shared machine weigh little."""
    rows = []
    for f in files:
        folder = Path(work) / "copies"
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir()
        for k in range(copies):
            shutil.copyfile(f, folder / f"{f.stem}_{k:02d}{f.suffix}")
        out = os.path.join(work, "scaling-out")
        shutil.rmtree(out, ignore_errors=True)
        m = median_runs([crystal, "--jobs", "1", "--out", out, str(folder)], runs)
        facts = structure_facts(os.path.join(out, f"{f.stem}_00.json"))
        per = max(m["cpu"] - start["cpu"], 1e-6) / copies
        rows.append(dict(facts, file=f.name, wall=m["wall"], cpu=m["cpu"], per=per, load=max(m["loads"])))
    print(f"\n| {title} | atoms per molecule | Z (distinct) | pairs | CPU per structure | per molecule | "
          "ratio to the row before |")
    print("|---|---|---|---|---|---|---|")
    previous = None
    for r in rows:
        ratio = f"{r['per'] / previous['per']:.2f}" if previous else ""
        previous = r
        print(f"| `{r['file']}` | {r['atoms_per_molecule']} | {r['z']} ({r['distinct']}) | {r['pairs']} | "
              f"{r['per'] * 1e3:.2f} ms | {r['per'] / r['z'] * 1e3:.2f} ms | {ratio} |")
    xs = [r[key] for r in rows]
    ys = [r["per"] for r in rows]
    half = len(rows) // 2
    print(f"\nFitted exponent of the CPU per structure against {key.replace('_', ' ')}: "
          f"{fitted_exponent(xs, ys):.2f} over all, {fitted_exponent(xs[half:], ys[half:]):.2f} from {xs[half]} "
          f"to {xs[-1]}; load average {min(r['load'] for r in rows):.1f} to {max(r['load'] for r in rows):.1f}")
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(SOURCE / "build"), help="build folder (Release)")
    parser.add_argument("--program", help="the qorn-crystal to time (default: the one in --build), e.g. "
                        "another build's, to compare two versions")
    parser.add_argument("--baseline", metavar="PROGRAM",
                        help="another qorn-crystal (e.g. the build before a change) whose folder runs "
                        "alternate with those of the program measured")
    parser.add_argument("--crystals", default=str(SOURCE.parent / "shared" / "crystals"),
                        help="folder of the pentacene and rubrene files (default: shared/crystals beside the tree)")
    parser.add_argument("--runs", type=int, default=5, help="runs of each folder measurement (default 5)")
    parser.add_argument("--scaling-runs", type=int, default=5, help="runs of each scaling structure (default 5)")
    parser.add_argument("--jobs", default="1,2", help="thread counts of the folder runs (default 1,2)")
    parser.add_argument("--copies", type=int, default=8,
                        help="copies of each scaling structure in the one process that times it (default 8)")
    parser.add_argument("--no-folder", action="store_true", help="only the scaling tables")
    parser.add_argument("--no-scaling", action="store_true", help="only the folder runs")
    parser.add_argument("--keep", metavar="DIR", help="write the structures and outputs here and keep them")
    parser.add_argument("--json", metavar="FILE", help="also write every sample as JSON")
    a = parser.parse_args()

    build = Path(a.build)
    crystal = a.program or str(build / "qorn-crystal")
    maker = str(build / "bench" / "crystal" / "crystal_bench_structures")
    for program in (crystal, maker):
        if not os.access(program, os.X_OK):
            sys.exit(f"folder_bench: {program} is missing; build the targets qorn-crystal and "
                     "crystal_bench_structures in a Release build")
    work = a.keep or tempfile.mkdtemp(prefix="qorn-folder-bench-")
    os.makedirs(work, exist_ok=True)
    record = {"cpu_count": os.cpu_count()}
    try:
        start = median_runs([crystal, "--help"], 11)
        record["start"] = start
        anthracene = str(SOURCE / "examples" / "anthracene" / "anthracene_COD5000168.cif")
        one = median_runs([crystal, anthracene], 11)
        record["anthracene"] = one
        print(f"Process start (--help): {start['cpu'] * 1e3:.1f} ms CPU, {start['wall'] * 1e3:.1f} ms wall, "
              f"{start['faults']:.0f} page faults; anthracene example alone: {one['cpu'] * 1e3:.1f} ms CPU, "
              f"{one['wall'] * 1e3:.1f} ms wall, {one['faults']:.0f} page faults (medians of 11; load average "
              f"{min(one['loads']):.1f} to {max(one['loads']):.1f})")

        if not a.no_folder:
            folder = os.path.join(work, "folder")
            subprocess.run([maker, "folder", folder, a.crystals], check=True, stdout=subprocess.DEVNULL)
            count = len(os.listdir(folder))
            jobs_list = [int(j) for j in a.jobs.split(",")]
            programs = [("", crystal)] + ([("baseline", a.baseline)] if a.baseline else [])
            samples = folder_runs(programs, folder, count, os.path.join(work, "folder-out"), a.runs, jobs_list)
            record["folder"] = {"structures": count,
                                "samples": [dict(program=label or crystal, jobs=j, runs=v) for (label, j), v in samples.items()]}
            print(f"\nFolder of {count} structures, medians of {a.runs} runs:\n")
            print("| program | --jobs | wall | CPU | CPU / wall | structures per second | CPU per structure | "
                  "page faults | load average |")
            print("|---|---|---|---|---|---|---|---|---|")
            for (label, jobs), runs in samples.items():
                m = {k: statistics.median(x[k] for x in runs) for k in ("wall", "cpu", "faults")}
                loads = [x["load"] for x in runs]
                print(f"| {label or 'measured'} | {jobs} | {m['wall']:.2f} s | {m['cpu']:.2f} s | "
                      f"{m['cpu'] / m['wall']:.2f} | {count / m['wall']:.1f} | {m['cpu'] / count * 1e3:.1f} ms | "
                      f"{m['faults']:.0f} | {min(loads):.1f} to {max(loads):.1f} |")

        if not a.no_scaling:
            series = os.path.join(work, "scaling")
            subprocess.run([maker, "scaling", series], check=True, stdout=subprocess.DEVNULL)
            print(f"\nEach structure {a.copies} times in one process, --jobs 1, start-up "
                  f"({start['cpu'] * 1e3:.1f} ms) taken off; medians of {a.scaling_runs} runs.")
            record["molecules"] = scaling_table(crystal, sorted(Path(series).glob("anthracene_z*.cif")), "z",
                                                "Anthracene, P1 supercells", work, a.scaling_runs, a.copies,
                                                start)
            record["atoms"] = scaling_table(crystal, sorted(Path(series).glob("acene_*.cif")), "atoms_per_molecule",
                                            "Acenes, Z = 2 in P1", work, a.scaling_runs, a.copies, start)
        if a.json:
            Path(a.json).write_text(json.dumps(record, indent=1))
    finally:
        if not a.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
