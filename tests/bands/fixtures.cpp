#include "fixtures.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "qorn/coupling_table.hpp"

namespace qorn::testing {

std::string pair_table_json(const Fixture& fixture) {
  nlohmann::json j;
  j["units"] = {{"length", "angstrom"}, {"energy", "eV"}};
  j["lattice"] = fixture.lattice;
  j["molecules"] = nlohmann::json::array();
  for (const FixtureMolecule& m : fixture.molecules)
    j["molecules"].push_back({{"formula", "C2H4"},
                              {"centroid", m.centroid},
                              {"symmetry", "x,y,z"},
                              {"orbitals", {{"HOMO", {{"energy", m.energy}}}}}});
  j["pairs"] = nlohmann::json::array();
  for (const FixturePair& p : fixture.pairs)
    j["pairs"].push_back({{"a", p.a},
                          {"b", p.b},
                          {"translation", p.translation},
                          {"class", "A"},
                          {"distance", 5.0},
                          {"contact", 3.5},
                          {"HOMO", {{"S", 0.01}, {"S_classic", 0.0095}, {"t", p.t}, {"J", p.t}, {"t_eff", p.t}}}});
  return j.dump(1);
}

TightBindingModel model_of(const Fixture& fixture) {
  return tight_binding_model(parse_coupling_table(pair_table_json(fixture), "fixture.json"), TightBindingOptions{});
}

Fixture orthorhombic(double a, double b, double c) {
  Fixture f;
  f.lattice = {{{a, 0, 0}, {0, b, 0}, {0, 0, c}}};
  f.molecules = {{{0, 0, 0}, 0}};
  return f;
}

Fixture chain(double a, double t, double eps) {
  Fixture f = orthorhombic(a, 15, 15);
  f.molecules[0].energy = eps;
  f.pairs = {{0, 0, {1, 0, 0}, t}};
  return f;
}

Fixture square(double a, double t) {
  Fixture f = orthorhombic(a, a, 20);
  f.pairs = {{0, 0, {1, 0, 0}, t}, {0, 0, {0, 1, 0}, t}};
  return f;
}

Fixture two_molecules(double a, double b, double eps_a, double eps_b, double t_b, double t_ab) {
  Fixture f = orthorhombic(a, b, 20);
  f.molecules = {{{0, 0, 0}, eps_a}, {{0.5, 0.5, 0}, eps_b}};
  f.pairs = {{0, 0, {0, 1, 0}, t_b},   {1, 1, {0, 1, 0}, t_b},    {0, 1, {0, 0, 0}, t_ab},
             {0, 1, {-1, 0, 0}, t_ab}, {0, 1, {0, -1, 0}, t_ab}, {0, 1, {-1, -1, 0}, t_ab}};
  return f;
}

ScratchFolder::ScratchFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "test";
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  folder_ = (std::filesystem::temp_directory_path() / ("qorn_bands_" + name + "_" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string ScratchFolder::path(const std::string& name) const { return folder_ + "/" + name; }

std::string ScratchFolder::write(const std::string& name, const std::string& content) const {
  std::ofstream(path(name)) << content;
  return path(name);
}

}  // namespace qorn::testing
