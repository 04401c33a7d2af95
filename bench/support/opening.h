#pragma once
// An opening timed two ways, as a user meets it: cold, the first opening of
// a window in a session (its files' connections made anew: the schema read,
// the cache empty), and warm, an opening after another (the connections and
// statements that closed files keep, reused). Every `*Open` row of
// bench/compare's table has both forms, each beside a twin of the same form:
//
//   BM_ZipLookupOpenCold_Ours   the kept connections closed before each opening
//   BM_ZipLookupOpenCold_Plain  a connection opened, the page read (queryOnce), closed
//                               after the timing
//   BM_ZipLookupOpenWarm_Ours   one opening before the timing, then the same
//   BM_ZipLookupOpenWarm_Plain  the page read on a connection kept open, by
//                               statements prepared once (KeptQueries)
//
// The operating system's file cache is warm in both: only a process's own
// state differs.
namespace tolve::bench {

enum class Opening { Cold, Warm };

// Before a timed opening: a cold one finds no connection kept by an earlier
// one (data::closeKeptConnections()); a warm one is left as it is.
void beforeOpening(Opening opening);

}  // namespace tolve::bench
