#pragma once

#include <QString>

class Connection;

// Copies the database that `source` has open into the file `targetPath` through the engine's backup
// interface, so the copy holds every committed change (also those still in the write-ahead log) and
// opens with `password`. The copy is written beside the target and put in its place only when it is
// complete and reads back with the password: on failure the target is as it was and nothing is left
// behind. An existing target is replaced. The source's own file is refused.
// True when the copy is in place; false (and a line on stderr) otherwise.
bool copyDatabase(const Connection& source, const QString& targetPath, const QString& password);
