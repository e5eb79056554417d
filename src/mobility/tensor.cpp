#include "qorn/mobility.hpp"

namespace qorn {

MobilityTensor mobility_tensor(const Eigen::Matrix3d& mu, const Eigen::Matrix3d& lattice) {
  MobilityTensor result;
  result.tensor = mu;
  // Principal axes of the symmetric part: Onsager's relations make μ
  // symmetric, up to rounding or sampling noise.
  const Eigen::Matrix3d symmetric = 0.5 * (mu + mu.transpose());
  const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(symmetric);
  for (int i = 0; i < 3; ++i) {
    const int column = 2 - i;  // ascending eigenvalues, largest first here
    PrincipalMobility& principal = result.principal[static_cast<size_t>(i)];
    principal.value = solver.eigenvalues()(column);
    principal.direction = solver.eigenvectors().col(column);
    // A direction is a line: its largest component made positive.
    Eigen::Index largest = 0;
    principal.direction.cwiseAbs().maxCoeff(&largest);
    if (principal.direction(largest) < 0) principal.direction = -principal.direction;
  }
  for (int i = 0; i < 3; ++i) {
    const Eigen::Vector3d u = lattice.row(i).transpose().normalized();
    result.axes(i) = u.dot(mu * u);
  }
  return result;
}

}  // namespace qorn
