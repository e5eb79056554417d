#include "qorn/k_path.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "qorn/errors.hpp"
#include "qorn/option_ranges.hpp"
#include "support/text.h"

namespace qorn {

namespace {

std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\n") - first + 1);
}

KPathPoint parse_point(const std::string& text, size_t index) {
  const std::string where = "--path, point " + std::to_string(index + 1) + " " + support::shown(text) + ": ";
  std::istringstream in(text);
  KPathPoint point;
  in >> point.label;
  if (point.label.empty() || std::isdigit(static_cast<unsigned char>(point.label[0])) || point.label[0] == '-' ||
      point.label[0] == '.' || point.label[0] == '+')
    throw InputError(where + "no label, expected a label and three fractional coordinates, e.g. \"X 0.5 0 0\"");
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  if (words.size() != 3)
    throw InputError(where + "found " + std::to_string(words.size()) +
                     " coordinates, expected three fractional reciprocal coordinates");
  for (int i = 0; i < 3; ++i) {
    const std::string& word = words[static_cast<size_t>(i)];
    size_t used = 0;
    double value = 0;
    try {
      value = std::stod(word, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != word.size() || !std::isfinite(value))
      throw InputError(where + "coordinate " + support::shown(word) + " is not a number, expected a fractional coordinate");
    point.k[i] = value;
  }
  return point;
}

}  // namespace

KPath parse_k_path(const std::string& text) {
  if (trimmed(text).empty())
    throw InputError("--path is empty, expected points like \"G 0 0 0, X 0.5 0 0, M 0.5 0.5 0\"");
  KPath path;
  std::vector<std::string> parts = support::split(text, ',');
  // A comma at the very end is refused after the points before it.
  if (parts.back().empty()) parts.pop_back();
  for (const std::string& part : parts) {
    const std::string point = trimmed(part);
    if (point.empty())
      throw InputError("--path, point " + std::to_string(path.size() + 1) +
                       " is empty (two commas in a row?), expected a label and three fractional coordinates");
    path.push_back(parse_point(point, path.size()));
  }
  if (!text.empty() && trimmed(text).back() == ',')
    throw InputError("--path ends with a comma, expected a point after it");
  check_k_path(path, "--path");
  return path;
}

void check_k_path(const KPath& path, const std::string& name) {
  if (path.empty()) throw InputError(name + " is empty, expected at least two labelled k points");
  for (size_t i = 0; i < path.size(); ++i) {
    const KPathPoint& p = path[i];
    if (p.label.empty())
      throw InputError(name + ", point " + std::to_string(i + 1) + ": no label, expected a label such as \"X\"");
    if (!p.k.allFinite())
      throw InputError(name + ", point " + std::to_string(i + 1) + " (" + p.label +
                       "): a coordinate is not a number, expected three finite fractional coordinates");
    for (int c = 0; c < 3; ++c)
      if (!(std::fabs(p.k[c]) <= kPathCoordinateRange.most))
        throw InputError(name + ", point " + std::to_string(i + 1) + " (" + p.label + "): coordinate " +
                         shown_number(p.k[c]) + ", expected " + kPathCoordinateRange.quantity + " " +
                         range_text(kPathCoordinateRange));
  }
  if (path.size() < 2)
    throw InputError(name + " has one point (" + path.front().label + "), expected at least two");
  bool moves = false;
  for (const KPathPoint& p : path) moves = moves || p.k != path.front().k;
  if (!moves) throw InputError(name + " stays at one k point, expected points that differ");
}

KPath default_k_path(const TightBindingModel& model) {
  const Eigen::Vector3d weights = axis_dispersion_weights(model);
  std::array<int, 3> order{0, 1, 2};
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return weights[x] > weights[y]; });
  const int u = std::min(order[0], order[1]);
  const int v = std::max(order[0], order[1]);
  const int w = order[2];
  static const char* kAxisLabel[3] = {"X", "Y", "Z"};
  auto half = [](int axis, double sign = 1) {
    Eigen::Vector3d k = Eigen::Vector3d::Zero();
    k[axis] = 0.5 * sign;
    return k;
  };
  const Eigen::Vector3d gamma = Eigen::Vector3d::Zero();
  return {{"G", gamma},
          {kAxisLabel[u], half(u)},
          {"M", half(u) + half(v)},
          {"G", gamma},
          {kAxisLabel[v], half(v)},
          {"M'", half(u, -1) + half(v)},
          {"G", gamma},
          {kAxisLabel[w], half(w)}};
}

BandPath bands_along_path(const TightBindingModel& model, const KPath& path, int points) {
  BandPath out;
  if (path.empty()) return out;
  std::vector<double> lengths;
  double total = 0;
  for (size_t i = 1; i < path.size(); ++i) {
    lengths.push_back(cartesian_k(model, path[i].k - path[i - 1].k).norm());
    total += lengths.back();
  }
  double distance = 0;
  auto sample = [&](const Eigen::Vector3d& k) { out.samples.push_back({k, distance, band_energies(model, k)}); };
  out.ticks.push_back({path[0].label, 0});
  sample(path[0].k);
  for (size_t i = 1; i < path.size(); ++i) {
    const double length = lengths[i - 1];
    const int steps = length > 0 ? std::max(1, static_cast<int>(std::lround(points * length / total))) : 0;
    for (int s = 1; s <= steps; ++s) {
      const double f = static_cast<double>(s) / steps;
      distance += length / steps;
      sample(path[i - 1].k + f * (path[i].k - path[i - 1].k));
    }
    out.ticks.push_back({path[i].label, distance});
  }
  return out;
}

}  // namespace qorn
