#include "geometry/symmetry_images.h"

namespace qorn {

namespace {

// Element (r, c) of the matrix of symmetry unit u.
float rotation(const Trans& t, int u, int r, int c) { return t.UNIT(3 * (r - 1) + c, u); }

void copy_basis_functions(Symorb& b, int o, int p, int NBAS) {
  for (int k = 1; k <= NBAS; ++k) {
    b.NBF(o + k) = b.NBF(k);
    b.LBF(o + k) = b.LBF(k);
    b.MBF(o + k) = b.MBF(k);
    b.ZBF(o + k) = b.ZBF(k);
    b.IZBF(o + k) = b.IZBF(k);
    b.IATBF(o + k) = b.IATBF(k) + p;
  }
}

// Stores an image coefficient.  When the basis list and NBAS disagree the
// last shell of unit 1 may straddle NBAS; it is carried over whole, and
// what would fall beyond the table is dropped (no range ever reaches it).
void store(Orbl& o, int column, int j, float value) {
  if (column <= kMaxBasis) o.COEF(column, j) = value;
}

// Carries the shell starting at column k of unit 1 over to column o + k for
// MO slots 1..nmo; returns the shell's size.
int carry_shell(Orbl& o, const Trans& t, int u, int lbf, int k, int off, int nmo) {
  const auto R = [&](int r, int c) { return rotation(t, u, r, c); };
  if (lbf == 1) {
    // (y, z, x) = R (x, y, z), each row of R taken in the y, z, x order.
    for (int j = 1; j <= nmo; ++j) {
      const float y = o.COEF(k, j);
      const float z = o.COEF(k + 1, j);
      const float x = o.COEF(k + 2, j);
      store(o, off + k, j, (R(2, 2) * y + R(2, 3) * z) + R(2, 1) * x);
      store(o, off + k + 1, j, (R(3, 2) * y + R(3, 3) * z) + R(3, 1) * x);
      store(o, off + k + 2, j, (R(1, 2) * y + R(1, 3) * z) + R(1, 1) * x);
    }
    return 3;
  }
  if (lbf == 2) {
    // xy, yz, z2, xz, x2-y2: exact for diagonal matrices of +-1 (inversion,
    // two-fold axes and mirrors along the cell axes).
    for (int j = 1; j <= nmo; ++j) {
      store(o, off + k, j, o.COEF(k, j) * (R(1, 1) * R(2, 2)));
      store(o, off + k + 1, j, o.COEF(k + 1, j) * (R(2, 2) * R(3, 3)));
      store(o, off + k + 2, j, o.COEF(k + 2, j));
      store(o, off + k + 3, j, o.COEF(k + 3, j) * (R(1, 1) * R(3, 3)));
      store(o, off + k + 4, j, o.COEF(k + 4, j));
    }
    return 5;
  }
  for (int j = 1; j <= nmo; ++j) store(o, off + k, j, o.COEF(k, j));
  return 1;
}

}  // namespace

void build_image_basis(JobState& js) {
  const Symorb& so = js.symorb;
  const int NBAS = so.NBAS;
  for (int u = 2; u <= js.trans.NUNIT; ++u) {
    const int o = (u - 1) * NBAS;
    const int p = (u - 1) * js.atom.NATOM;
    copy_basis_functions(js.symorb, o, p, NBAS);
    // The shells starting within each MO set carry that set's MOs.
    int k = 1;
    int last = 0;
    for (int s = 1; s <= so.NCELL; ++s) {
      last = last + so.NBMO(s);
      while (k <= last) {
        k += carry_shell(js.orbl, js.trans, u, so.LBF(k), k, o, js.orbl.NMO(s));
      }
    }
  }
}

void build_image_coordinates(AtomBlock& atom, const Trans& trans) {
  for (int u = 2; u <= trans.NUNIT; ++u) {
    const auto R = [&](int r, int c) { return rotation(trans, u, r, c); };
    const float t1 = trans.UNIT(10, u);
    const float t2 = trans.UNIT(11, u);
    const float t3 = trans.UNIT(12, u);
    for (int i = 1; i <= atom.NATOM; ++i) {
      const int J = (u - 1) * atom.NATOM + i;
      const float x = atom.XF(i);
      const float y = atom.YF(i);
      const float z = atom.ZF(i);
      atom.XF(J) = ((x * R(1, 1) + y * R(1, 2)) + z * R(1, 3)) + t1;
      atom.YF(J) = ((x * R(2, 1) + y * R(2, 2)) + z * R(2, 3)) + t2;
      atom.ZF(J) = ((x * R(3, 1) + y * R(3, 2)) + z * R(3, 3)) + t3;
    }
  }
}

}  // namespace qorn
