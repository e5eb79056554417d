"""Anthracene from its CIF to a table of neighbouring pairs and a figure of
its HOMO bands, with the qorn Python package.

Run from anywhere, with the package on the path, e.g. from the project root:

    PYTHONPATH=build/python /usr/bin/python3 examples/python/anthracene.py

Writes anthracene_pairs.csv and anthracene_homo_bands.png next to this script.
"""

import pathlib

import matplotlib

matplotlib.use("Agg")  # files only, no window
import matplotlib.pyplot as plt
import pandas as pd

import qorn

HERE = pathlib.Path(__file__).resolve().parent
CIF = HERE.parent / "anthracene" / "anthracene_COD5000168.cif"

# Molecules, pairs within 5 Å contact, EHT HOMO and LUMO couplings.
crystal = qorn.crystal(CIF)
pairs = pd.DataFrame(crystal.to_records())

# One row per symmetry class of pairs, couplings in meV.
classes = (pairs.groupby("class")
           .first()
           .assign(HOMO_t_eff_meV=lambda t: 1000 * t.HOMO_t_eff, LUMO_t_eff_meV=lambda t: 1000 * t.LUMO_t_eff)
           [["multiplicity", "distance", "contact", "HOMO_S", "HOMO_t_eff_meV", "LUMO_t_eff_meV"]])
print(f"{CIF.name}: Z = {len(crystal.molecules)}, {len(pairs)} pairs in {len(crystal.classes)} classes")
print(classes.to_string(float_format=lambda x: f"{x:.4g}"))
pairs.to_csv(HERE / "anthracene_pairs.csv", index=False)

# Hole bands: the HOMO band set with its largest couplings, straight from
# the crystal result (no file in between).
bands = qorn.bands(crystal, orbital="HOMO", coupling="t_eff")
for number, (low, high) in enumerate(bands.bands, start=1):
    print(f"HOMO band {number}: {low:.4f} to {high:.4f} eV, width {1000 * (high - low):.1f} meV")

figure, (ax_bands, ax_dos) = plt.subplots(1, 2, figsize=(8, 4.5), sharey=True,
                                          gridspec_kw={"width_ratios": [4, 1]})
bands.plot(ax_bands)
ax_bands.set_title("Anthracene, HOMO bands (EHT $t_{eff}$)")
ax_dos.fill_betweenx(bands.dos.energies, bands.dos.states, color="C0", alpha=0.3)
ax_dos.plot(bands.dos.states, bands.dos.energies, color="C0")
ax_dos.set_xlabel("DOS (states/eV\nper molecule)")
ax_dos.set_xlim(left=0)
figure.tight_layout()
figure.savefig(HERE / "anthracene_homo_bands.png", dpi=120)
print("wrote anthracene_pairs.csv and anthracene_homo_bands.png next to the script")
