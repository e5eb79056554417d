"""Bad input raises ValueError, an unreadable file OSError, each with the
diagnostic the command prints for the same input."""

import pytest

import qorn
from conftest import ANTHRACENE_CIF, diagnostic


def write(folder, name, text):
    path = folder / name
    path.write_text(text)
    return str(path)


def missing(folder, name):
    return str(folder / name)


# (tool, Python call, expected exception, how the input is made)
CASES = [
    ("qorn-eht", qorn.eht, FileNotFoundError, lambda d: missing(d, "absent.xyz")),
    ("qorn-eht", qorn.eht, IsADirectoryError, lambda d: str(d)),
    ("qorn-eht", qorn.eht, ValueError, lambda d: write(d, "short.xyz", "3\ncomment\nC 0 0 0\nH 0 0 1.1\n")),
    ("qorn-eht", qorn.eht, ValueError, lambda d: write(d, "bad.xyz", "2\ncomment\nC 0 0 0\nH 0 zero 1.1\n")),
    ("qorn-eht", qorn.eht, ValueError, lambda d: write(d, "xenon.xyz", "1\nno parameters\nXe 0 0 0\n")),
    ("qorn-crystal", qorn.crystal, FileNotFoundError, lambda d: missing(d, "absent.cif")),
    ("qorn-crystal", qorn.crystal, ValueError, lambda d: write(d, "empty.cif", "data_empty\n_cell_length_a 5\n")),
    ("qorn-bands", qorn.bands, FileNotFoundError, lambda d: missing(d, "absent.json")),
    ("qorn-bands", qorn.bands, IsADirectoryError, lambda d: str(d)),
    ("qorn-bands", qorn.bands, ValueError, lambda d: write(d, "broken.json", '{"lattice": [[1, 0, 0],\n [0, 1')),
    ("qorn-bands", qorn.bands, ValueError, lambda d: write(d, "nolattice.json", '{"molecules": [], "pairs": []}\n')),
]


@pytest.mark.parametrize("tool, call, error, make", CASES,
                         ids=[f"{c[0]}-{c[2].__name__}-{i}" for i, c in enumerate(CASES)])
def test_the_exception_carries_the_commands_diagnostic(tmp_path, tool, call, error, make):
    path = make(tmp_path)
    expected = diagnostic(tool, path)
    with pytest.raises(error) as caught:
        call(path)
    assert str(caught.value) == expected
    assert path in str(caught.value)  # the file is named
    if issubclass(error, OSError):
        assert caught.value.errno is not None
    else:
        assert not isinstance(caught.value, OSError)


def test_a_missing_parameter_file_is_an_os_error(tmp_path, ethylene_xyz):
    absent = str(tmp_path / "absent.txt")
    expected = diagnostic("qorn-eht", "--parameters", absent, ethylene_xyz)
    # One file or a list of them.
    for parameters in (absent, [absent]):
        with pytest.raises(FileNotFoundError) as caught:
            qorn.eht(ethylene_xyz, parameters=parameters)
        assert str(caught.value) == expected


@pytest.mark.parametrize("call, message", [
    (lambda xyz, table: qorn.eht(xyz, k=0), "--k 0: expected a Wolfsberg-Helmholz constant"),
    (lambda xyz, table: qorn.eht(xyz, charge=13), "charge 13"),
    (lambda xyz, table: qorn.crystal(str(ANTHRACENE_CIF), cutoff=-1), "--cutoff -1: expected a closest contact above 0 and at most 50 Å"),
    (lambda xyz, table: qorn.crystal(str(ANTHRACENE_CIF), orbitals=["HOMO-99"]), "HOMO-99"),
    (lambda xyz, table: qorn.crystal(str(ANTHRACENE_CIF), energy=float("nan")), "energy"),
    (lambda xyz, table: qorn.bands(table, coupling="J"), "expected t or t_eff"),
    (lambda xyz, table: qorn.bands(table, orbital="LUMO+5"), r"LUMO\+5"),
    (lambda xyz, table: qorn.bands(table, electrons_per_molecule=3), "0 < x ≤ 2"),
    (lambda xyz, table: qorn.bands(table, path="G 0 0 0"), "one point"),
    (lambda xyz, table: qorn.bands(table, mesh=0), "mesh"),
    (lambda xyz, table: qorn.bands(table, dos_width=0), "--dos-width 0: expected a Gaussian width from 0.001 to 10000 meV"),
    (lambda xyz, table: qorn.bands(table, path=[("G", (0, 0, 0))]), "one point"),
    (lambda xyz, table: qorn.bands(table, path=[("G", (0, 0, 0)), ("X", (float("nan"), 0, 0))]), "not a number"),
    (lambda xyz, table: qorn.bands(table, path_points=1), "path_points 1: expected a whole number from 2"),
    (lambda xyz, table: qorn.parse_coupling_model("model m\ninter_k two\n", "m.txt"), 'm.txt, line 2: inter_k.*"two"'),
], ids=["k-zero", "charge-beyond-electrons", "negative-cutoff", "absent-orbital", "energy-nan",
        "coupling-name", "orbital-not-in-table", "overfilled", "one-point-path", "mesh-zero", "dos-width-zero",
        "one-point-list", "nan-point", "one-path-point", "model-file-line"])
def test_bad_options_are_value_errors(ethylene_xyz, anthracene_table, call, message):
    with pytest.raises(ValueError, match=message):
        call(str(ethylene_xyz), str(anthracene_table))


def test_wrong_types_are_type_errors():
    with pytest.raises(TypeError, match="structure"):
        qorn.eht(42)
    with pytest.raises(TypeError, match="pairs"):
        qorn.bands([1, 2, 3])


@pytest.mark.parametrize("call, name", [(qorn.read_coupling_table, "pairs.json"), (qorn.eht, "molecule.xyz"),
                                        (qorn.read_cif, "crystal.cif")])
def test_a_file_is_opened_once(tmp_path, call, name):
    """A named pipe hands its text to one reader only: the call reads the
    broken text the writer sent, and once it has failed no second reader is
    waiting on the pipe (a non-blocking writer finds none: ENXIO)."""
    import errno
    import os
    import threading

    fifo = tmp_path / name
    os.mkfifo(fifo)

    def writer():
        with open(fifo, "w") as pipe:
            pipe.write("not a structure, a molecule or a table\n")

    thread = threading.Thread(target=writer, daemon=True)
    thread.start()
    with pytest.raises(ValueError) as caught:
        call(str(fifo))
    assert not isinstance(caught.value, OSError)
    assert str(fifo) in str(caught.value)
    thread.join(10)
    assert not thread.is_alive()
    with pytest.raises(OSError) as nobody:
        os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
    assert nobody.value.errno == errno.ENXIO


def _write_xyz(folder, name, text):
    path = folder / name
    path.write_text(text)
    return str(path)


def _atoms(symbols, positions, cell=None):
    ase = pytest.importorskip("ase")
    return ase.Atoms(symbols, positions=positions, cell=cell, pbc=cell is not None)


# Inputs the commands refuse, given to the command and to the Python call:
# (id, tool, the command's arguments from a folder and the example table,
# the Python call, words both diagnostics hold).  Each check lives in the
# library, so both refuse with the same words; the command names a file's
# line where it read one.
BOTH = [
    ("coincident-atoms", "qorn-eht",
     lambda d, table: [_write_xyz(d, "two.xyz", "2\nc\nH 0 0 0\nH 0 0 0\n")],
     lambda d, table: qorn.eht(_atoms("H2", [(0, 0, 0), (0, 0, 0)])),
     "atom 2 (H) is 0.000 Å from atom 1 (H)"),
    ("empty-crystal", "qorn-crystal",
     lambda d, table: [_write_xyz(d, "empty.cif", "data_e\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n"
                                  "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                                  "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
                                  "_atom_site_fract_z\n")],
     lambda d, table: qorn.crystal(_atoms("", [], cell=[5, 5, 5])),
     "no atom sites"),
    ("lambda-subnormal", "qorn-mobility",
     lambda d, table: [table, "--lambda", "1e-320"],
     lambda d, table: qorn.mobility(table, lambda_=1e-320),
     "--lambda 9.99989e-321: expected a reorganisation energy from 0.001 to 10 eV"),
    ("temperature-1e308", "qorn-mobility",
     lambda d, table: [table, "--lambda", "0.1", "--temperature", "1e308"],
     lambda d, table: qorn.mobility(table, lambda_=0.1, temperature=1e308),
     "--temperature 1e+308: expected a temperature from 1 to 10000 K"),
    ("omega-subnormal", "qorn-mobility",
     lambda d, table: [table, "--model", "transient", "--omega", "1e-320"],
     lambda d, table: qorn.mobility(table, model="transient", omega=1e-320),
     "--omega 9.99989e-321: expected an energy hbar/tau_in from 0.01 to 1000 meV"),
    ("cutoff-1e30", "qorn-crystal",
     lambda d, table: [str(ANTHRACENE_CIF), "--cutoff", "1e30"],
     lambda d, table: qorn.crystal(str(ANTHRACENE_CIF), cutoff=1e30),
     "--cutoff 1e+30: expected a closest contact above 0 and at most 50 Å"),
    ("energy-1e308", "qorn-crystal",
     lambda d, table: [str(ANTHRACENE_CIF), "--energy", "-1e308"],
     lambda d, table: qorn.crystal(str(ANTHRACENE_CIF), energy=-1e308),
     "--energy -1e+308: expected the energy E of t = E S from -1000 to 1000 eV"),
    ("k-1e308", "qorn-eht",
     lambda d, table: [_write_xyz(d, "h2.xyz", "2\nc\nH 0 0 0\nH 0 0 0.74\n"), "--k", "1e308"],
     lambda d, table: qorn.eht(_write_xyz(d, "h2.xyz", "2\nc\nH 0 0 0\nH 0 0 0.74\n"), k=1e308),
     "--k 1e+308: expected a Wolfsberg-Helmholz constant above 0 and at most 10"),
    ("mesh-10000", "qorn-bands",
     lambda d, table: [table, "--mesh", "10000"],
     lambda d, table: qorn.bands(table, mesh=10 ** 4),
     "band energies"),
    ("path-1e308", "qorn-bands",
     lambda d, table: [table, "--path", "G 1e308 0 0, X 0.5 0 0"],
     lambda d, table: qorn.bands(table, path="G 1e308 0 0, X 0.5 0 0"),
     "point 1 (G): coordinate 1e+308, expected fractional coordinates of k from -100 to 100"),
]


@pytest.mark.parametrize("tool, arguments, call, words", [c[1:] for c in BOTH], ids=[c[0] for c in BOTH])
def test_the_command_and_python_refuse_alike(tmp_path, anthracene_table, tool, arguments, call, words):
    command = diagnostic(tool, *arguments(tmp_path, str(anthracene_table)))
    assert words in command
    with pytest.raises(ValueError) as caught:
        call(tmp_path, str(anthracene_table))
    assert not isinstance(caught.value, OSError)
    assert words in str(caught.value)


# What only Python can pass, refused in the library: ValueError and OSError
# alone, as docs/python.md has it, never the exception of a helper.
@pytest.mark.parametrize("call, message", [
    (lambda: qorn.crystal(_atoms("H2", [(0, 0, 0), (0, 0, 0.74)], cell=[[5, 0, 0], [0, 5, 0], [5, 5, 0]])),
     "absurd cell"),
    (lambda: qorn.crystal(str(ANTHRACENE_CIF), cutoff=float("inf")), "--cutoff inf: expected a closest contact"),
    (lambda: qorn.slater_overlap(qorn.SlaterFunction(n=1, l=0, m=0, zeta=float("inf")), (0, 0, 0),
                                 qorn.SlaterFunction(n=1, l=0, m=0, zeta=1.0), (0, 0, 1)),
     "Slater exponent inf 1/bohr, expected 0.01 to 100 1/bohr"),
    (lambda: qorn.basis_functions(qorn.Basis([qorn.Shell(0, 1, 2 ** 30, [1.0])])),
     "basis shell 1: l = 1073741824, expected 0 to 10"),
], ids=["flat-cell", "cutoff-inf", "exponent-inf", "huge-l"])
def test_what_only_python_can_pass_is_a_value_error(call, message):
    with pytest.raises(ValueError, match=message.replace("(", r"\(").replace(")", r"\)")):
        call()
