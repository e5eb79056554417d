"""Per-call cost of the qorn Python package against the command-line tools
on the same inputs: the anthracene example (crystal, bands), the pentacene
example and ethylene (eht).

    PYTHONPATH=build/python /usr/bin/python3 bench/python/bindings_overhead.py [--repeat 30]

or `cmake --build build --target qorn_python_bench`.

Prints a Markdown table of medians, wall-clock and CPU (user + system) time
in ms; on a shared machine the CPU time is the steadier figure.  A command's
time is a whole process: start, the work, its JSON file written.  A Python
call's is the call alone in a running interpreter (the package imported
once).
"""

import argparse
import pathlib
import resource
import statistics
import subprocess
import tempfile
import time

import qorn

ROOT = pathlib.Path(__file__).resolve().parents[2]
CIF = ROOT / "examples" / "anthracene" / "anthracene_COD5000168.cif"
PENTACENE = ROOT / "examples" / "eht-pentacene" / "pentacene.xyz"
ETHYLENE = """6
ethylene
C 0 0 0.667
C 0 0 -0.667
H 0 0.923 1.238
H 0 -0.923 1.238
H 0 0.923 -1.238
H 0 -0.923 -1.238
"""


def cpu_seconds(children):
    """CPU time (user + system) of this process, or of its finished children."""
    if not children:
        return time.process_time()
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def median_ms(work, repeat, children=False):
    """Median wall-clock and CPU time of one call (ms)."""
    work()  # warm: page cache, first-call allocations
    wall, cpu = [], []
    for _ in range(repeat):
        start_wall, start_cpu = time.perf_counter(), cpu_seconds(children)
        work()
        wall.append(time.perf_counter() - start_wall)
        cpu.append(cpu_seconds(children) - start_cpu)
    return 1000 * statistics.median(wall), 1000 * statistics.median(cpu)


def command(path, *arguments):
    return lambda: subprocess.run([str(path), *map(str, arguments)], check=True, stdout=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    build = ROOT / "build"
    parser.add_argument("--eht", type=pathlib.Path, default=build / "qorn-eht")
    parser.add_argument("--crystal", type=pathlib.Path, default=build / "qorn-crystal")
    parser.add_argument("--bands", type=pathlib.Path, default=build / "qorn-bands")
    parser.add_argument("--repeat", type=int, default=30, help="timed calls per row (default 30)")
    args = parser.parse_args()
    eht_tool, crystal_tool, bands_tool = args.eht, args.crystal, args.bands

    folder = pathlib.Path(tempfile.mkdtemp(prefix="qorn-bench-"))
    ethylene = folder / "ethylene.xyz"
    ethylene.write_text(ETHYLENE)
    table = folder / "anthracene.json"
    subprocess.run([crystal_tool, CIF, "--json", table], check=True, stdout=subprocess.DEVNULL)
    out = folder / "out.json"
    crystal = qorn.crystal(CIF, jobs=1)
    bands = qorn.bands(table, mesh=12)
    pentacene = qorn.eht(PENTACENE)

    rows = []  # (what, command ms, Python ms, Python call)

    def compare(what, tool_call, python_call, python_text):
        rows.append((what, median_ms(tool_call, args.repeat, children=True) if tool_call else None,
                     median_ms(python_call, args.repeat), python_text))

    compare("process start alone (`qorn-eht --help`)", command(eht_tool, "--help"), lambda: None,
            "a call that does nothing (`lambda: None`)")
    compare("EHT of ethylene (12 functions)", command(eht_tool, ethylene, "--json", out),
            lambda: qorn.eht(str(ethylene)).to_json(), "`qorn.eht(xyz).to_json()`")
    compare("EHT of ethylene, no JSON", None, lambda: qorn.eht(str(ethylene)), "`qorn.eht(xyz)`")
    compare("EHT of pentacene (102 functions)", command(eht_tool, PENTACENE, "--json", out),
            lambda: qorn.eht(str(PENTACENE)).to_json(), "`qorn.eht(xyz).to_json()`")
    compare("EHT of pentacene, no JSON", None, lambda: qorn.eht(str(PENTACENE)), "`qorn.eht(xyz)`")
    compare("anthracene crystal, one thread", command(crystal_tool, CIF, "--jobs", 1, "--json", out),
            lambda: qorn.crystal(str(CIF), jobs=1).to_json(), "`qorn.crystal(cif, jobs=1).to_json()`")
    compare("anthracene crystal, one thread, no JSON", None, lambda: qorn.crystal(str(CIF), jobs=1),
            "`qorn.crystal(cif, jobs=1)`")
    compare("anthracene bands, 12 x 12 x 12 mesh", command(bands_tool, table, "--mesh", 12, "--json", out),
            lambda: qorn.bands(str(table), mesh=12).to_json(), "`qorn.bands(table, mesh=12).to_json()`")
    compare("anthracene bands, 12 x 12 x 12 mesh, no JSON", None, lambda: qorn.bands(str(table), mesh=12),
            "`qorn.bands(table, mesh=12)`")
    compare("anthracene bands, default 60 x 60 x 60 mesh", command(bands_tool, table, "--json", out),
            lambda: qorn.bands(str(table)), "`qorn.bands(table)`")
    compare("anthracene bands from the crystal result in memory", None,
            lambda: qorn.bands(crystal, mesh=12), "`qorn.bands(crystal, mesh=12)`")

    def refused():
        try:
            qorn.bands(str(table), coupling="J")
        except ValueError:
            pass

    compare("a refused option (no work)", None, refused, "`qorn.bands(table, coupling=\"J\")` raising ValueError")
    compare("pairs as Python dicts (14 pairs)", None, lambda: crystal.pairs, "`crystal.pairs`")
    compare("pairs as flat records", None, lambda: crystal.to_records(), "`crystal.to_records()`")
    compare("MO coefficients as numpy (102 x 102)", None, lambda: pentacene.coefficients,
            "`eht.coefficients` (a view)")
    compare("path energies as numpy", None, lambda: bands.path.energies, "`bands.path.energies` (a view)")

    def shown(ms):
        return f"{ms:.4f}" if ms < 0.1 else f"{ms:.2f}"

    print("| Work | Command wall (ms) | Command CPU (ms) | Python wall (ms) | Python CPU (ms) | Python call |")
    print("|---|---|---|---|---|---|")
    for what, tool_ms, python_ms, text in rows:
        tool_text = " | " if tool_ms is None else f"{shown(tool_ms[0])} | {shown(tool_ms[1])}"
        print(f"| {what} | {tool_text} | {shown(python_ms[0])} | {shown(python_ms[1])} | {text} |")


if __name__ == "__main__":
    main()
