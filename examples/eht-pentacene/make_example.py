#!/usr/bin/env python3
"""Writes pentacene.xyz from standard bond lengths and, given a build
folder, runs qorn-eht and qorn on it to refresh the example's outputs.

    python3 make_example.py                 # pentacene.xyz only
    python3 make_example.py ../../build     # and the report, deck and qorn.out

Geometry: five regular hexagons fused along y in the yz plane, aromatic
C-C 1.40 A and C-H 1.08 A, every angle 120 degrees; hydrogens point away
from the centre of their ring.  The plane's normal is x, so that the deck's
cell edge a = 3.5 A stacks the copy of the molecule face to face one a
further, as in a pi stack.  Plain Python 3, no packages.
"""
import math
import os
import subprocess
import sys

RINGS = 5
CC = 1.40  # aromatic C-C, angstrom
CH = 1.08  # aromatic C-H, angstrom
STACK = 3.5  # face-to-face distance of the copy one a further, angstrom
CELL = f"{STACK},18.1,9.0"  # a, b, c in angstrom: a along the normal


def acene(rings):
    """Atoms (symbol, x, y, z) of a linear acene in the yz plane, long axis
    along y, carbons first."""
    step = CC * math.sqrt(3.0)  # distance between neighbouring ring centres
    half = step / 2.0
    carbons = []
    # Junction columns between and at the ends of the rings, top and bottom.
    for k in range(rings + 1):
        x = k * step - half
        carbons += [(x, CC / 2.0), (x, -CC / 2.0)]
    # The apex carbon of each ring, top and bottom.
    for k in range(rings):
        carbons += [(k * step, CC), (k * step, -CC)]
    hydrogens = []
    for k in range(rings):
        hydrogens += [(k * step, CC + CH), (k * step, -(CC + CH))]
    # The four end carbons carry a hydrogen along the line from their ring's centre.
    for x, y in carbons[:2] + carbons[2 * rings:2 * rings + 2]:
        centre = 0.0 if x < 0 else (rings - 1) * step
        dx, dy = x - centre, y
        norm = math.hypot(dx, dy)
        hydrogens.append((x + CH * dx / norm, y + CH * dy / norm))
    # Centre the molecule on the origin.
    shift = (rings - 1) * step / 2.0
    return [("C", 0.0, x - shift, y) for x, y in carbons] + [("H", 0.0, x - shift, y) for x, y in hydrogens]


def write_xyz(path, atoms, comment):
    with open(path, "w") as out:
        out.write(f"{len(atoms)}\n{comment}\n")
        for symbol, x, y, z in atoms:
            out.write(f"{symbol:2s} {x:12.6f} {y:12.6f} {z:12.6f}\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    atoms = acene(RINGS)
    write_xyz(os.path.join(here, "pentacene.xyz"), atoms,
              "pentacene C22H14, planar, C-C 1.40 A, C-H 1.08 A, long axis along y, normal along x")
    print(f"pentacene.xyz: {len(atoms)} atoms")
    if len(sys.argv) < 2:
        return
    build = os.path.abspath(sys.argv[1])
    eht = os.path.join(build, "qorn-eht")
    qorn = os.path.join(build, "qorn")
    with open(os.path.join(here, "pentacene.report"), "w") as report:
        subprocess.run([eht, "pentacene.xyz", "--classic-cutoff", "--cell", CELL, "--deck", "."],
                       cwd=here, stdout=report, check=True)
    subprocess.run([qorn], cwd=here, check=True)
    os.replace(os.path.join(here, "qorn.out"), os.path.join(here, "qorn.out.expected"))
    print("pentacene.report, qorn.dat, fort.7, qorn.out.expected")


if __name__ == "__main__":
    main()
