// The registry of the storage engines: the one place an engine is named.
// The data settings choose the data set's engine here (a server named by
// useServer(), else the data folder's files); everything else asks through
// storage.h.
#include "platform/data/server/server_engine.h"
#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/data/storage.h"

namespace tolve::data::detail {

Engine& dataSetEngine() { return serverConnection().empty() ? sqlite::engine() : server::engine(); }

Engine& mirrorEngine() { return sqlite::mirrorEngine(); }

const std::vector<Engine*>& engines() {
  static const std::vector<Engine*> all = {&sqlite::engine(), &sqlite::mirrorEngine(), &server::engine()};
  return all;
}

}  // namespace tolve::data::detail
