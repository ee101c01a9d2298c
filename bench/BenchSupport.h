#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>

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

// A field of /proc/self/status in megabytes ("VmRSS:" the resident size, "VmHWM:" its peak).
double statusMb(const char* field);

// The sizes of an argument "1000,100000", or `fallback` when it names none.
QList<int> sizesArgument(const QString& argument, const QList<int>& fallback);

// The main of every benchmark program: the offscreen application the windows need, then the
// benchmarks named on the command line.
int runBenchmarks(int argc, char** argv);
