#!/usr/bin/env python3
"""Regenerates the ethylene example: qorn.dat, fort.7 and fort.8.

Crystal: ethylene, monoclinic P2_1/n, two molecules per cell on inversion
centres, molecule 1 at the origin and molecule 2 at the cell centre, its image
under the screw operation (1/2 - x, 1/2 + y, 1/2 - z).  The orientation of
molecule 1 (AXIS, NORMAL below) is the minimum, found once by a separate
search, of an exp-6 C/H atom-atom lattice energy with Williams' parameters in
this cell: nearest contacts H...H 2.73, C...H 3.11, C...C 3.63 angstrom.

MOs: an extended-Hueckel calculation of one molecule in the deck's own basis
(C 2s, C 2p as a two-term contraction, H 1s; weighted Wolfsberg-Helmholz
formula with K = 1.75), done in the crystal's Cartesian frame: x along a,
y in the a-b plane, z completing a right-handed frame.  Molecule 2's
coefficients are the images of molecule 1's under the screw's rotation part.

Plain Python 3, no packages.  Run it inside examples/ethylene/ to rewrite the
three files; it prints the MO levels and the norms <psi|psi> of the written
(rounded) coefficients.
"""
import math

# --- Crystal and molecule (angstrom, degrees) ----------------------------
CELL = (4.626, 6.620, 4.067, 90.0, 94.39, 90.0)
R_CC, R_CH, ANGLE_HCH = 1.33, 1.08, 117.0
# C=C axis and plane normal of molecule 1 in the Cartesian frame.
AXIS = (0.813, 0.539, 0.220)
NORMAL = (0.570, -0.659, -0.490)

# --- Basis (exponents in 1/bohr, H_ii in eV) and Hueckel constant -----------
C2S_ZETA, C2S_HII = 1.625, -21.4
C2P_ZETAS, C2P_HII = (1.25, 2.75), -11.4
C2P_SINGLE_ZETA = 1.625        # the contraction is the best match to it
H1S_ZETA, H1S_HII = 1.3, -13.6
K_WH = 1.75
ANGSTROM_TO_BOHR = 1.8897269

MOS_WRITTEN = range(3, 9)      # MO numbers (1 = lowest of 12) in the files
HOMO = 6                       # 12 valence electrons fill MOs 1 to 6

MO_NAMES = {
    3: ("sigma C-H bonding, occupied",
        "C 2p in the plane across C=C, same sign on both carbons"),
    4: ("sigma C-H bonding, occupied",
        "C 2p in the plane across C=C, opposite signs on the carbons"),
    5: ("sigma C=C bonding, occupied",
        "C 2p along C=C pointing at each other, H 1s all in phase"),
    6: ("pi C=C bonding, HOMO",
        "C 2p along the plane normal, in phase"),
    7: ("pi* C=C antibonding, LUMO",
        "C 2p along the plane normal, out of phase"),
    8: ("sigma* C-H antibonding, empty",
        "C 2p in the plane across C=C, H 1s against them"),
}


def dot(u, v):
    return sum(a * b for a, b in zip(u, v))


def scaled(u, s):
    return tuple(a * s for a in u)


def added(*vs):
    return tuple(sum(c) for c in zip(*vs))


def unit(u):
    return scaled(u, 1.0 / math.sqrt(dot(u, u)))


def cell_matrix(a, b, c, alpha, beta, gamma):
    """Fractional -> Cartesian, upper triangular (x along a, y in a-b plane)."""
    ca, cb, cg = (math.cos(math.radians(t)) for t in (alpha, beta, gamma))
    sa, sb, sg = (math.sin(math.radians(t)) for t in (alpha, beta, gamma))
    cas = (cb * cg - ca) / (sb * sg)
    cbs = (cg * ca - cb) / (sg * sa)
    return ((a, b * cg, c * cb),
            (0.0, b * sg, -c * sb * cas),
            (0.0, 0.0, c * sa * math.sqrt(1.0 - cbs * cbs)))


def to_cartesian(t, f):
    return tuple(dot(row, f) for row in t)


def to_fractional(t, x):
    w = x[2] / t[2][2]
    v = (x[1] - t[1][2] * w) / t[1][1]
    u = (x[0] - t[0][1] * v - t[0][2] * w) / t[0][0]
    return (u, v, w)


def molecule_one():
    """Atoms (element, Cartesian position) of the molecule at the origin."""
    u = unit(AXIS)
    n = unit(added(NORMAL, scaled(u, -dot(NORMAL, u))))
    v = (u[1] * n[2] - u[2] * n[1], u[2] * n[0] - u[0] * n[2], u[0] * n[1] - u[1] * n[0])
    half = math.radians(0.5 * ANGLE_HCH)   # C-H against the outward C=C axis
    atoms = [("C", scaled(u, 0.5 * R_CC)), ("C", scaled(u, -0.5 * R_CC))]
    for end in (1.0, -1.0):
        carbon = scaled(u, end * 0.5 * R_CC)
        for side in (1.0, -1.0):
            bond = added(scaled(u, end * math.cos(half)), scaled(v, side * math.sin(half)))
            atoms.append(("H", added(carbon, scaled(bond, R_CH))))
    return atoms, n


def screw_image(f):
    return (0.5 - f[0], 0.5 + f[1], 0.5 - f[2])


# The screw's rotation in the Cartesian frame (b is along y in this cell).
SCREW_ROTATION = (-1.0, 1.0, -1.0)


# --- Slater-type orbitals and their overlaps --------------------------------
def contraction_weights():
    """Normalised two-term 2p closest to the single-zeta orbital: the
    weights are S^-1 v (S the overlap of the two terms, v their overlaps
    with the single-zeta orbital), scaled to unit norm."""
    za, zb = C2P_ZETAS
    sab = radial_overlap(2, za, zb)
    va, vb = radial_overlap(2, za, C2P_SINGLE_ZETA), radial_overlap(2, zb, C2P_SINGLE_ZETA)
    ca, cb = va - sab * vb, vb - sab * va
    norm = math.sqrt(ca * ca + cb * cb + 2.0 * ca * cb * sab)
    return round(ca / norm, 5), round(cb / norm, 5)


def radial_overlap(n, z1, z2):
    return (2.0 * math.sqrt(z1 * z2) / (z1 + z2)) ** (2 * n + 1)


def basis_of(atoms, p_terms):
    """Functions (atom, n, l, component, terms, H_ii) in the program's order:
    per atom, per orbital line, p shells as p_y, p_z, p_x."""
    functions = []
    for i, (element, _) in enumerate(atoms):
        if element == "C":
            functions.append((i, 2, 0, None, ((C2S_ZETA, 1.0),), C2S_HII))
            for axis in (1, 2, 0):
                functions.append((i, 2, 1, axis, p_terms, C2P_HII))
        else:
            functions.append((i, 1, 0, None, ((H1S_ZETA, 1.0),), H1S_HII))
    return functions


def sto(n, l, axis, zeta, d):
    """Normalised real Slater orbital at displacement d (bohr) from its centre."""
    r = math.sqrt(dot(d, d))
    radial = (2.0 * zeta) ** (n + 0.5) / math.sqrt(math.factorial(2 * n)) \
        * r ** (n - 1) * math.exp(-zeta * r)
    if l == 0:
        return radial * math.sqrt(1.0 / (4.0 * math.pi))
    return radial * math.sqrt(3.0 / (4.0 * math.pi)) * d[axis] / r


def gauss_legendre(count):
    """Nodes and weights on [-1, 1], by Newton's method on P_count."""
    nodes = []
    for i in range(count):
        x = math.cos(math.pi * (i + 0.75) / (count + 0.5))
        for _ in range(100):
            p0, p1 = 1.0, x
            for k in range(2, count + 1):
                p0, p1 = p1, ((2 * k - 1) * x * p1 - (k - 1) * p0) / k
            dp = count * (x * p1 - p0) / (x * x - 1.0)
            x -= p1 / dp
        nodes.append((x, 2.0 / ((1.0 - x * x) * dp * dp)))
    return nodes


def gauss_laguerre(count):
    """Nodes and weights for the weight e^-t on [0, inf), by Newton's method
    on L_count from the usual asymptotic first guesses."""
    nodes = []
    for i in range(count):
        if i == 0:
            x = 3.0 / (1.0 + 2.4 * count)
        elif i == 1:
            x = nodes[0][0] + 15.0 / (1.0 + 2.5 * count)
        else:
            x = nodes[-1][0] + (1.0 + 2.55 * (i - 1)) / (1.9 * (i - 1)) \
                * (nodes[-1][0] - nodes[-2][0])
        for _ in range(100):
            p0, p1 = 1.0, 1.0 - x
            for k in range(2, count + 1):
                p0, p1 = p1, ((2 * k - 1 - x) * p1 - (k - 1) * p0) / k
            dp = count * (p1 - p0) / x
            x -= p1 / dp
        nodes.append((x, 1.0 / (x * dp * dp)))
    return nodes


ETA_NODES = gauss_legendre(32)
XI_NODES = gauss_laguerre(24)
PHI_COUNT = 6      # exact for the products of s and p orbitals (cos^2, sin^2)


def two_centre_overlap(fa, za, ca, fb, zb, cb):
    """<a|b> of two primitive orbitals on distinct centres ca, cb (bohr), by
    quadrature in prolate spheroidal coordinates; exact in xi and phi for
    s and p products, converged in eta."""
    axis = tuple(q - p for p, q in zip(ca, cb))
    r = math.sqrt(dot(axis, axis))
    ez = scaled(axis, 1.0 / r)
    helper = (1.0, 0.0, 0.0) if abs(ez[0]) < 0.9 else (0.0, 1.0, 0.0)
    ex = unit(added(helper, scaled(ez, -dot(helper, ez))))
    ey = (ez[1] * ex[2] - ez[2] * ex[1], ez[2] * ex[0] - ez[0] * ex[2], ez[0] * ex[1] - ez[1] * ex[0])
    mid = scaled(added(ca, cb), 0.5)
    h = 0.5 * r
    decay = h * (za + zb)
    total = 0.0
    for t, wt in XI_NODES:
        xi = 1.0 + t / decay
        for eta, we in ETA_NODES:
            rho = h * math.sqrt((xi * xi - 1.0) * (1.0 - eta * eta))
            along = added(mid, scaled(ez, h * xi * eta))
            weight = wt * math.exp(t) / decay * we * (2.0 * math.pi / PHI_COUNT) \
                * h ** 3 * (xi * xi - eta * eta)
            for k in range(PHI_COUNT):
                phi = 2.0 * math.pi * k / PHI_COUNT
                p = added(along, scaled(ex, rho * math.cos(phi)), scaled(ey, rho * math.sin(phi)))
                da = tuple(x - y for x, y in zip(p, ca))
                db = tuple(x - y for x, y in zip(p, cb))
                total += weight * sto(*fa, za, da) * sto(*fb, zb, db)
    return total


def function_overlap(a, b, centres):
    """Overlap of two (possibly contracted) basis functions."""
    ia, na, la, xa, terms_a, _ = a
    ib, nb, lb, xb, terms_b, _ = b
    if centres[ia] == centres[ib]:
        if (na, la, xa) != (nb, lb, xb):
            return 0.0
        return sum(wa * wb * radial_overlap(na, za, zb)
                   for za, wa in terms_a for zb, wb in terms_b)
    return sum(wa * wb * two_centre_overlap((na, la, xa), za, centres[ia],
                                            (nb, lb, xb), zb, centres[ib])
               for za, wa in terms_a for zb, wb in terms_b)


def overlap_matrix(basis, centres):
    size = len(basis)
    s = [[0.0] * size for _ in range(size)]
    for i in range(size):
        for j in range(i, size):
            s[i][j] = s[j][i] = function_overlap(basis[i], basis[j], centres)
    return s


# --- Extended Hueckel --------------------------------------------------------
def hueckel_matrix(basis, s):
    size = len(basis)
    h = [[0.0] * size for _ in range(size)]
    for i in range(size):
        for j in range(size):
            hi, hj = basis[i][5], basis[j][5]
            if i == j:
                h[i][j] = hi
            else:
                d = (hi - hj) / (hi + hj)
                k = K_WH + d * d + d ** 4 * (1.0 - K_WH)
                h[i][j] = 0.5 * k * (hi + hj) * s[i][j]
    return h


def jacobi(matrix):
    """Eigenvalues and eigenvectors (columns) of a symmetric matrix."""
    size = len(matrix)
    a = [row[:] for row in matrix]
    v = [[float(i == j) for j in range(size)] for i in range(size)]
    for _ in range(100):
        off = sum(a[i][j] ** 2 for i in range(size) for j in range(size) if i != j)
        if off < 1e-26:
            break
        for p in range(size):
            for q in range(p + 1, size):
                if abs(a[p][q]) < 1e-30:
                    continue
                theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q])
                t = math.copysign(1.0, theta) / (abs(theta) + math.sqrt(theta * theta + 1.0))
                c = 1.0 / math.sqrt(t * t + 1.0)
                s = t * c
                for k in range(size):
                    akp, akq = a[k][p], a[k][q]
                    a[k][p], a[k][q] = c * akp - s * akq, s * akp + c * akq
                for k in range(size):
                    apk, aqk = a[p][k], a[q][k]
                    a[p][k], a[q][k] = c * apk - s * aqk, s * apk + c * aqk
                for k in range(size):
                    vkp, vkq = v[k][p], v[k][q]
                    v[k][p], v[k][q] = c * vkp - s * vkq, s * vkp + c * vkq
    return [a[i][i] for i in range(size)], v


def matmul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(len(b))) for j in range(len(b[0]))]
            for i in range(len(a))]


def solve_hueckel(h, s):
    """HC = SCE by symmetric orthogonalisation; levels ascending, C^T S C = 1."""
    sval, svec = jacobi(s)
    size = len(s)
    x = [[sum(svec[i][k] * svec[j][k] / math.sqrt(sval[k]) for k in range(size))
          for j in range(size)] for i in range(size)]
    levels, vecs = jacobi(matmul(matmul(x, h), x))
    c = matmul(x, vecs)
    order = sorted(range(size), key=lambda k: levels[k])
    mos = []
    for k in order:
        coef = [c[i][k] for i in range(size)]
        lead = next(x for x in coef if abs(x) > 1e-3)
        mos.append((levels[k], [x if lead > 0 else -x for x in coef]))
    return mos


def norm_of(coef, s):
    return sum(coef[i] * s[i][j] * coef[j] for i in range(len(coef)) for j in range(len(coef)))


# --- Writing the files ------------------------------------------------------
COMMENT_COLUMN = 67          # past the last column any record reads (65)


def card(data, comment=""):
    return (data.ljust(COMMENT_COLUMN - 1) + comment).rstrip() if comment else data.rstrip()


def f5(values):
    """Fields of 5 columns for the (12F5.0) records."""
    return "".join(f"{int(x):4d}." if x == int(x) else f"{x:5.1f}" for x in values)


def deck(fractional, elements, p_weights):
    lines = [card("", "unit line: blank = LIN 5, LOUT 6, LFIN 6")]
    lines.append(card(f"{len(elements):4d}", "number of atoms (both molecules)"))
    for k, (element, f) in enumerate(zip(elements, fractional)):
        group = 1 if element == "C" else 2
        molecule = 1 if k < len(elements) // 2 else 2
        lines.append(card(f"{group:4d} {f[0]:10.5f}{f[1]:10.5f}{f[2]:10.5f}",
                          f"{element}, molecule {molecule}"))
    lines.append(card(f"{0:4d}", "end of atoms"))
    wa, wb = p_weights
    lines += [
        card(f"{'C':4s}{2:4d}", "group 1: carbon, 2 orbital lines"),
        card(f"{2:4d}{0:4d}  {C2S_ZETA:10.3f}{C2S_HII:10.2f}", "C 2s"),
        card(f"{2:4d}{1:4d}  {0.0:10.3f}{C2P_HII:10.2f}", "C 2p, exponent 0: terms below"),
        card(f"{2:4d} {C2P_ZETAS[0]:10.3f}{wa:10.5f}{C2P_ZETAS[1]:10.3f}{wb:10.5f}",
             "C 2p: 2 terms, exponent and weight"),
        card(f"{0:4d}", "end of carbon orbitals"),
        card(f"{'H':4s}{1:4d}", "group 2: hydrogen, 1 orbital line"),
        card(f"{1:4d}{0:4d}  {H1S_ZETA:10.3f}{H1S_HII:10.2f}", "H 1s"),
        card(f"{0:4d}", "end of hydrogen orbitals"),
        card(f"{K_WH:10.2f}{'':10s}{0:5d}", "Hueckel constant K, IRES"),
        card("".join(f"{x:10.3f}" if i < 3 else f"{x:10.2f}" for i, x in enumerate(CELL)),
             "a b c (angstrom), alpha beta gamma"),
        card(f5((1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0)), "unit 1: x, y, z"),
        card(f5((-1, 0, 0, 0, 1, 0, 0, 0, -1, 0.5, 0.5, 0.5)), "unit 2: 1/2-x, 1/2+y, 1/2-z"),
        card(f5((99,)), "end of units"),
        card(f"{24:5d}{2:5d}{7:5d}{8:5d}", "MO sets: 2, on fort.7 and fort.8"),
    ]
    cells = [((0, 0, 0), "cell 1: the reference cell"),
             ((-1, 0, 0), "cell 2: -a"),
             ((0, -1, 0), "cell 3: -b"),
             ((0, 0, 1), "cell 4: +c"),
             ((1, 0, 0), "cell 5: +a")]
    lines += [card(f5(t), text) for t, text in cells]
    lines.append(card(f5((99,)), "end of cells"))
    requests = [(1, 1, 1, "SELF", "molecule 1 with itself"),
                (1, 1, 2, "HB1 ", "herringbone pair, molecule 2 at (1/2,1/2,1/2)"),
                (2, 1, 2, "HB2 ", "herringbone pair, molecule 2 at (-1/2,1/2,1/2)"),
                (3, 1, 2, "HB1'", "as HB1 by symmetry, molecule 2 at (1/2,-1/2,1/2)"),
                (4, 1, 1, "+C  ", "molecule 1 and its copy one c further"),
                (5, 1, 1, "+A  ", "molecule 1 and its copy one a further")]
    lines += [card(f"{cell:5d}{la:5d}{lb:5d} {label}", text)
              for cell, la, lb, label, text in requests]
    lines.append(card(f"{0:5d}", "end of requests"))
    lines.append(card(f"{0:4d}", "continuation: 0 = stop"))
    return "\n".join(lines) + "\n"


def mo_file(molecule, mos, size):
    lines = [f"{size:5d}"]
    for number, level, coef in mos:
        name, detail = MO_NAMES[number]
        lines.append(f"molecule {molecule}, MO {number}: {name}")
        lines.append(f"  {detail}")
        flag = 1 if number == HOMO else 0
        lines.append(f"  MO no{number:3d} E = {level:10.5f}{flag:3d}")
        for start in range(0, len(coef), 12):
            lines.append("".join(f"{x:10.5f}" for x in coef[start:start + 12]))
    return "\n".join(lines) + "\n"


def image_coefficients(basis, coef):
    """Coefficients of the screw image: a p component along axis x_i changes
    sign with the rotation's diagonal element; s functions are unchanged."""
    return [c if f[2] == 0 else c * SCREW_ROTATION[f[3]] + 0.0 for f, c in zip(basis, coef)]


def rounded(values):
    return [round(x, 5) + 0.0 for x in values]   # + 0.0 turns -0.0 into 0.0


def check_pi(basis, coef, normal):
    """The pi MOs live on the carbon p orbitals along the plane normal only."""
    for f, c in zip(basis, coef):
        if f[2] == 0:
            assert abs(c) < 1e-4, "pi MO with s character"
    for atom in (0, 1):
        p = {f[3]: c for f, c in zip(basis, coef) if f[0] == atom and f[2] == 1}
        along = p[0] * normal[0] + p[1] * normal[1] + p[2] * normal[2]
        assert abs(along * along - sum(c * c for c in p.values())) < 1e-8, "pi MO not along n"


def main():
    t = cell_matrix(*CELL)
    atoms, normal = molecule_one()
    frac1 = [tuple(rounded(to_fractional(t, pos))) for _, pos in atoms]
    frac2 = [tuple(rounded(screw_image(f))) for f in frac1]
    elements = [e for e, _ in atoms]
    weights = contraction_weights()
    basis = basis_of(atoms, tuple(zip(C2P_ZETAS, weights)))

    # The MOs come from the exact molecule; the norms are those the program
    # sees, with the coordinates and coefficients as written.
    exact = [scaled(pos, ANGSTROM_TO_BOHR) for _, pos in atoms]
    s_exact = overlap_matrix(basis, exact)
    mos = solve_hueckel(hueckel_matrix(basis, s_exact), s_exact)
    for number in (HOMO, HOMO + 1):
        check_pi(basis, mos[number - 1][1], normal)

    written1, written2 = [], []
    for number in MOS_WRITTEN:
        level, coef = mos[number - 1]
        coef = rounded(coef)
        written1.append((number, round(level, 5), coef))
        written2.append((number, round(level, 5), image_coefficients(basis, coef)))

    with open("qorn.dat", "w") as out:
        out.write(deck(frac1 + frac2, elements * 2, weights))
    with open("fort.7", "w") as out:
        out.write(mo_file(1, written1, len(basis)))
    with open("fort.8", "w") as out:
        out.write(mo_file(2, written2, len(basis)))

    s1 = overlap_matrix(basis, [scaled(to_cartesian(t, f), ANGSTROM_TO_BOHR) for f in frac1])
    s2 = overlap_matrix(basis, [scaled(to_cartesian(t, f), ANGSTROM_TO_BOHR) for f in frac2])
    print(f"C 2p terms {tuple(zip(C2P_ZETAS, weights))}, "
          f"plane normal {tuple(round(x, 4) for x in normal)}")
    for (number, level, c1), (_, _, c2) in zip(written1, written2):
        print(f"MO {number:2d}  {level:10.5f} eV   <psi|psi> = {norm_of(c1, s1):.6f}"
              f" (molecule 1), {norm_of(c2, s2):.6f} (molecule 2)")


if __name__ == "__main__":
    main()
