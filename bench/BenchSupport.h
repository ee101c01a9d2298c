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

private:
    QTemporaryDir m_dir;
};

// The main of every benchmark program: the offscreen application the windows need, then the
// benchmarks named on the command line.
int runBenchmarks(int argc, char** argv);
