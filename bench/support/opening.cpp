/*
 * Drops the connections kept by closed files before a cold opening.
 */
#include "bench/support/opening.h"

#include "platform/data/record_file.h"

namespace tolve::bench {

void beforeOpening(Opening opening) {
  if (opening == Opening::Cold) data::closeKeptConnections();
}

}  // namespace tolve::bench
