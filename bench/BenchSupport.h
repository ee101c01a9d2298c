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

// Starts the offscreen application the windows need; call once from main.
void startBenchApplication(int& argc, char** argv);
