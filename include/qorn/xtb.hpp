// GFN-xTB single points through the xtb library (xtb.h, libxtb), and what
// the couplings need of them: the atomic-orbital (AO) layout, the rotation
// of MO coefficients, and the AO overlap and Fock matrices of a calculation
// recovered from its eigenpairs.
//
// Units: positions in Å at this interface (bohr inside, kAngstromToBohr),
// energies in hartree as xtb gives them and in eV (kHartreeInEV).
//
// AO order, as the xtb library numbers its functions (found by rotating
// molecules and comparing the AO overlap matrices, see tests/xtb): atom by
// atom in the molecule's order; per atom its shells; within a p shell
// (p_x, p_y, p_z); within a d shell (d_x2-y2, d_z2, d_xy, d_xz, d_yz) with
// d_z2 of the opposite sign to (3z^2 - r^2), the others as written.
//
// The library is run one calculation at a time: xtb_single_point holds a
// lock for the whole calculation, so callers on several threads are served
// in turn.  Each calculation runs the library's OpenMP regions and its
// OpenBLAS on one thread, the caller's settings put back afterwards
// (threads on shared cores cost more than they gain here; docs/xtb.md).
//
// Every calculation runs on a thread of its own with a stack of
// kXtbStackBytes: the library keeps arrays that grow with the molecule on
// the stack, and a dimer of a few hundred atoms overflows the 8 MiB of a
// default thread and the main thread's stack alike.
#pragma once

#include <cstddef>
#include <array>
#include <string>
#include <vector>

#include "qorn/matrix.hpp"
#include "qorn/molecule.hpp"

namespace qorn {

enum class XtbMethod { gfn1, gfn2 };

// Whether this build computes with the xtb library (GFN1-xTB, GFN2-xTB,
// GFN-FF); without it every calculation is refused with qorn::InputError.
bool xtb_available();

// "GFN1-xTB", "GFN2-xTB".
std::string xtb_method_name(XtbMethod method);

// "gfn1-xtb", "gfn1", "gfn2-xtb", "gfn2" in any case; throws
// qorn::InputError naming the accepted words otherwise.
XtbMethod parse_xtb_method(const std::string& text);

// Elements the GFN1 and GFN2 parametrisations cover: H to Rn.
inline constexpr int kXtbMaxAtomicNumber = 86;

struct XtbResult {
  XtbMethod method = XtbMethod::gfn2;
  int charge = 0;                    // e
  int unpaired = 0;                  // unpaired electrons (xtb's uhf)
  double energy_hartree = 0;         // total energy
  double energy_ev = 0;              // the same in eV
  int ao_count = 0;                  // number of AOs (xtb_getNao)
  std::vector<double> levels;        // eV, ascending, one per MO
  std::vector<double> occupations;   // electrons per MO (Fermi smearing at xtb's 300 K)
  Matrix<double> coefficients;       // MOs x AOs: row i is MO i, C^T S C = 1
  int homo = -1;                     // 0-based highest occupied level
  int lumo = -1;                     // 0-based lowest level with room for an electron
  friend bool operator==(const XtbResult&, const XtbResult&) = default;
};

// The stack of the thread each calculation runs on, bytes: address space,
// whose pages are taken only as the library touches them.
inline constexpr std::size_t kXtbStackBytes = std::size_t{1} << 30;

// One self-consistent single point of a molecule (Å) with total charge
// `charge` (e) and `unpaired` unpaired electrons.  The library's output is
// silenced.  Throws qorn::InputError for a molecule without atoms, an
// element outside H..Rn (or a symbol that names none), a charge and spin
// the electrons cannot give, and for a failure of the library (an SCF that
// does not converge among them) with xtb's own message.
XtbResult xtb_single_point(const Molecule& molecule, XtbMethod method, int charge = 0, int unpaired = 0);

// Angular momenta of the shells of an element's AOs in xtb's order
// ({0, 1} for C: s then p).  Known for H, B-F, Si-Cl, Se, Br, I (s, p, d
// in that order where there is a d shell), Fe and Cu (d, s, p) and Zn
// (s, p), both methods; GFN1-xTB gives H two s shells.  Throws
// qorn::InputError for other elements: their orbitals cannot be rotated.
std::vector<int> xtb_shells(int atomic_number, XtbMethod method);

// The number of AOs xtb puts on every atom of the molecule by xtb_shells
// (throws as that does).
std::vector<int> xtb_ao_counts(const Molecule& molecule, XtbMethod method);

using XtbRotation = std::array<std::array<double, 3>, 3>;

// Coefficients (rows: MOs, columns: AOs of `molecule` in xtb's order) of
// the same orbitals on the molecule turned by the Cartesian rotation R,
// proper or improper: s unchanged, p as the vector (x, y, z), d as
// quadratic forms.  Throws as xtb_shells for an element without a known
// layout, and qorn::InputError when the columns do not match the AOs.
Matrix<double> xtb_rotated_coefficients(const Molecule& molecule, XtbMethod method,
                                        const Matrix<double>& coefficients, const XtbRotation& rotation);

// The AO overlap S and Fock matrix F (eV) a calculation solved, from its
// complete set of eigenpairs: with C^T S C = 1 and F C = S C e,
//   S = (C C^T)^-1,  F = S C e C^T S.
// Both AOs x AOs, symmetric; S has a unit diagonal (xtb's AOs are
// normalised).  Throws qorn::InputError when C is not square and invertible.
struct XtbMatrices {
  Matrix<double> overlap;
  Matrix<double> fock;  // eV
};
XtbMatrices xtb_matrices(const XtbResult& result);

}  // namespace qorn
