// Builds fixed-column decks and MO files for tests from a compact
// description, so that fixtures say what they mean instead of counting
// columns by hand.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace qorn::testing {

struct AtomSpec {
  int group;
  float x, y, z;  // fractional coordinates
};

struct OrbitalSpec {
  int n, l;
  float zeta;  // 0: multiple zeta, terms below
  float hii = -10.0f;
  std::vector<std::pair<float, float>> terms = {};  // (exponent, weight)
  int declared_terms = 0;                           // NZD field (0: number of terms)
};

struct GroupSpec {
  std::string name;
  std::vector<OrbitalSpec> orbitals;
  int naob = -1;  // NAOB field; -1 writes the number of orbitals
};

struct MoSpec {
  int number;
  float level;
  int flag;
  std::vector<float> coef;
};

struct MoFileSpec {
  int nbmo;
  std::vector<MoSpec> mos;
  bool end_with_zero_header = false;  // close the set with an MO number 0 line
};

struct RequestSpec {
  int cell, lla, llb;
  std::string label;
};

struct DeckSpec {
  std::string unit_line;                      // "" : blank unit line
  int natom = 0;                              // atom-count field (0: blank)
  std::vector<AtomSpec> atoms;
  std::vector<GroupSpec> groups;
  float consk = 1.75f;
  int ires = 0;
  std::array<std::string, 6> cell = {"10.0", "", "", "", "", ""};  // a b c alpha beta gamma as text
  std::vector<std::array<float, 12>> units = {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  std::vector<int> mo_units = {7};
  std::vector<std::array<float, 3>> cells = {{0, 0, 0}};
  std::vector<RequestSpec> requests;
  int continuation = 0;
};

// The job records of one job followed by its continuation line (no unit
// line), and the whole deck (unit line, then the job).
std::string job_text(const DeckSpec& deck);
std::string deck_text(const DeckSpec& deck);
std::string mo_file_text(const MoFileSpec& file);

}  // namespace qorn::testing
