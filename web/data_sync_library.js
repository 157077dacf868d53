// The browser's file system keeps files in memory; a flush (fsync, fdatasync) is where the game says a file
// must survive, so that is where the data directory is written out to IndexedDB (see data_directory.js).
// Covers every writer alike: the preference and small-file helpers and SQLite's commits.
mergeInto(LibraryManager.library, {
  $plumbelleFlush__deps: ['$FS'],
  $plumbelleFlush: function (fd) {
    if (!FS.getStream(fd)) return {{{ cDefine('EBADF') }}};
    if (Module['plumbelleData']) Module['plumbelleData'].request();
    return 0;
  },
  fd_sync__deps: ['$plumbelleFlush'],
  fd_sync: function (fd) { return plumbelleFlush(fd); },
  __syscall_fdatasync__deps: ['$plumbelleFlush'],
  __syscall_fdatasync: function (fd) { return -plumbelleFlush(fd); },
});
