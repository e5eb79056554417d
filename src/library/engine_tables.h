// The overlap engine's tables, built once per process on first use and
// read-only afterwards, so that any number of threads may share them.
#pragma once

#include "integrals/local_overlap_tables.h"

namespace qorn {

const LocalOverlapTables& overlap_tables();

}  // namespace qorn
