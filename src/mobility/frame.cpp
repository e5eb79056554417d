#include "mobility/frame.h"

namespace qorn::mobility {

Eigen::Matrix3d standard_frame(const Eigen::Matrix3d& lattice) {
  const Eigen::Vector3d a = lattice.row(0).transpose();
  const Eigen::Vector3d b = lattice.row(1).transpose();
  const Eigen::Vector3d x = a.normalized();
  const Eigen::Vector3d y = (b - b.dot(x) * x).normalized();
  Eigen::Matrix3d rotation;
  rotation.row(0) = x.transpose();
  rotation.row(1) = y.transpose();
  rotation.row(2) = x.cross(y).transpose();
  return rotation;
}

}  // namespace qorn::mobility
