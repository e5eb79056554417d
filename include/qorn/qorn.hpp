// The qorn library: molecules, Slater-type bases, MO sets and their
// overlap integrals.
#pragma once

#include "qorn/basis.hpp"
#include "qorn/errors.hpp"
#include "qorn/matrix.hpp"
#include "qorn/mo_set.hpp"
#include "qorn/molecule.hpp"
#include "qorn/overlap.hpp"
#include "qorn/units.hpp"
