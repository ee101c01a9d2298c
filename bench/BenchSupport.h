#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A temporary run directory with a fresh database, for the benchmarks.
class BenchRunDirectory
{
public:
    BenchRunDirectory();
    QString path() const { return m_dir.path(); }
    // Creates the fresh database in the run directory SOWFARM_RUN_DIR names.
    static void createDatabaseHere();

private:
    QTemporaryDir m_dir;
};

// The main of every benchmark program: the offscreen application the windows need, then the
// benchmarks named on the command line.
int runBenchmarks(int argc, char** argv);
