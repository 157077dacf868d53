#include "platform/backend/sqlite_file.h"

namespace plumbelle {

// Saved every 3 s without a sync; the local backend's sync worker makes commits durable within seconds.
CommitFlush PlayerDatabaseFlush() { return CommitFlush::OnlyWithoutWal; }

bool PlayerDatabaseSyncsOnAWorker() { return true; }

}  // namespace plumbelle
