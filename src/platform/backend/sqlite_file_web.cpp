#include "platform/backend/sqlite_file.h"

namespace plumbelle {

// In the browser a flush is what writes the data directory out to IndexedDB (web/data_sync_library.js):
// without one per commit, a save made just before the page goes away is not kept.
CommitFlush PlayerDatabaseFlush() { return CommitFlush::Always; }

// No threads in the browser; every commit there is flushed as it is made.
bool PlayerDatabaseSyncsOnAWorker() { return false; }

}  // namespace plumbelle
