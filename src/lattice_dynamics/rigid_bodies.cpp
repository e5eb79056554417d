// Rigid bodies of molecules: mass, centre of mass, principal axes, moves.
#include <cmath>

#include <Eigen/Dense>

#include "qorn/elements.hpp"
#include "qorn/errors.hpp"
#include "qorn/lattice_dynamics.hpp"

namespace qorn {

namespace {

Eigen::Vector3d vec(const Vec3& v) { return {v[0], v[1], v[2]}; }
Vec3 arr(const Eigen::Vector3d& v) { return {v[0], v[1], v[2]}; }

// The rotation matrix exp([w]x) of the rotation vector w (rad), Rodrigues.
Eigen::Matrix3d rotation_of(const Eigen::Vector3d& w) {
  const double angle = w.norm();
  if (angle == 0) return Eigen::Matrix3d::Identity();
  return Eigen::AngleAxisd(angle, w / angle).toRotationMatrix();
}

}  // namespace

RigidBody rigid_body(const Molecule& molecule) {
  if (molecule.atoms.empty()) throw InputError("rigid body: a molecule without atoms");
  std::vector<double> masses;
  for (std::size_t k = 0; k < molecule.atoms.size(); ++k) {
    const std::string& element = molecule.atoms[k].element;
    const double mass = atomic_mass_amu(atomic_number(element));
    if (mass <= 0)
      throw InputError("rigid body: atom " + std::to_string(k + 1) + ": '" + element +
                       "' has no atomic mass here (elements H to Rn)");
    masses.push_back(mass);
  }
  RigidBody body;
  Eigen::Vector3d centre = Eigen::Vector3d::Zero();
  for (std::size_t k = 0; k < masses.size(); ++k) {
    body.mass_amu += masses[k];
    centre += masses[k] * vec(molecule.atoms[k].position);
  }
  centre /= body.mass_amu;
  Eigen::Matrix3d inertia = Eigen::Matrix3d::Zero();
  for (std::size_t k = 0; k < masses.size(); ++k) {
    const Eigen::Vector3d r = vec(molecule.atoms[k].position) - centre;
    inertia += masses[k] * (r.squaredNorm() * Eigen::Matrix3d::Identity() - r * r.transpose());
  }
  const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(inertia);
  Eigen::Matrix3d axes = solver.eigenvectors();
  if (axes.determinant() < 0) axes.col(2) = -axes.col(2);  // right-handed
  body.centre_angstrom = arr(centre);
  body.moments_amu_angstrom2 = arr(solver.eigenvalues());
  for (int k = 0; k < 3; ++k) body.axes[std::size_t(k)] = arr(axes.col(k));
  return body;
}

std::vector<RigidBody> rigid_bodies(const MolecularCrystal& crystal) {
  std::vector<RigidBody> bodies;
  for (const CellMolecule& m : crystal.molecules) bodies.push_back(rigid_body(m.molecule));
  return bodies;
}

Molecule rigid_body_moved(const Molecule& molecule, const RigidBody& body, const RigidBodyVector& x) {
  Eigen::Vector3d w = Eigen::Vector3d::Zero();
  for (std::size_t k = 0; k < 3; ++k) w += x[3 + k] * vec(body.axes[k]);
  const Eigen::Matrix3d rotation = rotation_of(w);
  const Eigen::Vector3d centre = vec(body.centre_angstrom);
  const Eigen::Vector3d shift(x[0], x[1], x[2]);
  Molecule moved = molecule;
  for (Atom& atom : moved.atoms) atom.position = arr(centre + shift + rotation * (vec(atom.position) - centre));
  return moved;
}

MolecularCrystal with_scaled_cell(const MolecularCrystal& crystal, double strain) {
  return with_scaled_axes(crystal, {strain, strain, strain});
}

MolecularCrystal with_scaled_axes(const MolecularCrystal& crystal, const Vec3& strains) {
  MolecularCrystal out = crystal;
  for (std::size_t k = 0; k < 3; ++k)
    for (double& x : out.lattice.vectors[k]) x *= 1 + strains[k];
  for (CellMolecule& m : out.molecules) {
    const RigidBody body = rigid_body(m.molecule);
    const Vec3 moved = to_cartesian(out.lattice, to_fractional(crystal.lattice, body.centre_angstrom));
    RigidBodyVector shift{};
    for (std::size_t k = 0; k < 3; ++k) shift[k] = moved[k] - body.centre_angstrom[k];
    m.molecule = rigid_body_moved(m.molecule, body, shift);
  }
  return out;
}

RigidBodyVector rigid_body_gradient(const Molecule& molecule, const RigidBody& body,
                                    const std::vector<Vec3>& gradient_ev_per_angstrom) {
  if (gradient_ev_per_angstrom.size() != molecule.atoms.size())
    throw InputError("rigid-body gradient: " + std::to_string(gradient_ev_per_angstrom.size()) +
                     " atomic gradients for a molecule of " + std::to_string(molecule.atoms.size()) + " atoms");
  const Eigen::Vector3d centre = vec(body.centre_angstrom);
  Eigen::Vector3d force = Eigen::Vector3d::Zero();
  Eigen::Vector3d torque = Eigen::Vector3d::Zero();
  for (std::size_t k = 0; k < molecule.atoms.size(); ++k) {
    const Eigen::Vector3d g = vec(gradient_ev_per_angstrom[k]);
    force += g;
    torque += (vec(molecule.atoms[k].position) - centre).cross(g);
  }
  RigidBodyVector out{};
  for (std::size_t k = 0; k < 3; ++k) {
    out[k] = force[Eigen::Index(k)];
    out[3 + k] = torque.dot(vec(body.axes[k]));
  }
  return out;
}

std::array<RigidBodyVector, 3> atom_displacement_matrix(const RigidBody& body, const Vec3& position) {
  // d = u + Σ θ_k a_k × r: the column of θ_k is a_k × r.
  const Eigen::Vector3d r = vec(position) - vec(body.centre_angstrom);
  std::array<RigidBodyVector, 3> b{};
  for (std::size_t c = 0; c < 3; ++c) b[c][c] = 1;
  for (std::size_t k = 0; k < 3; ++k) {
    const Eigen::Vector3d column = vec(body.axes[k]).cross(r);
    for (std::size_t c = 0; c < 3; ++c) b[c][3 + k] = column[Eigen::Index(c)];
  }
  return b;
}

}  // namespace qorn
