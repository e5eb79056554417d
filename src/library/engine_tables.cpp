/*
 * Holds the tables in a local static; concurrent first callers wait until it is built.
 */
#include "library/engine_tables.h"

#include "integrals/combinatorics.h"

namespace qorn {

const LocalOverlapTables& overlap_tables() {
  static const LocalOverlapTables tables(expansion_runs());
  return tables;
}

}  // namespace qorn
