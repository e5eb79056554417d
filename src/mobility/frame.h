// The Cartesian frame of every mobility tensor: a along x, b in the xy
// plane, c with a positive z for a right-handed cell.
#pragma once

#include <Eigen/Dense>

namespace qorn::mobility {

// The rotation R that carries the table's Cartesian frame into that one:
// R a ∥ x, R b in the xy plane.  Lattice rows A become A Rᵀ, a tensor μ
// becomes R μ Rᵀ.
Eigen::Matrix3d standard_frame(const Eigen::Matrix3d& lattice);

}  // namespace qorn::mobility
