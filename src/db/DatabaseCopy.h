#pragma once

#include <QString>
#include <functional>

class Connection;

enum class CopyResult {
    Copied,    // the whole copy is in place
    Failed,    // not copied (a line on stderr says why); the target is as it was
    OwnFile,   // the target is the database's own file or one of the engine's files beside it
    Cancelled, // the progress said stop; the target is as it was
};

// Told how far a copy is, in pages; gives false to stop the copy.
using CopyProgress = std::function<bool(qint64 pagesDone, qint64 pageCount)>;

// Copies the database that `source` has open into the file `targetPath` through the engine's backup
// interface, so the copy holds every committed change (also those still in the write-ahead log) and
// opens with `password`. The pages go over in steps, each step reported to `progress`. The copy is
// written beside the target and put in its place only when it is complete and reads back with the
// password: on failure or a stop the target is as it was and nothing is left behind. An existing
// target is replaced, except the database's own file and its log, shared-memory and journal files,
// which are refused before anything is written.
CopyResult copyDatabase(const Connection& source, const QString& targetPath, const QString& password,
                        const CopyProgress& progress = CopyProgress());

// Whether `target` names the database file `databasePath` or its "-wal", "-shm" or "-journal" file:
// by the same name, through a link, or by another path to the same file or folder.
bool isDatabaseOwnFile(const QString& databasePath, const QString& target);
