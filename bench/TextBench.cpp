// Date conversions: a card load reads a hundred stored dates, a report over a large ledger many
// thousands. Each figure is one conversion.
#include "BenchSupport.h"
#include "platform/Text.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <benchmark/benchmark.h>

namespace {
// A year of stored date-times, one per day, each at another time of day.
QStringList storedDates()
{
    QStringList texts;
    for (int day = 0; day < 365; ++day)
        texts << toStorageText(QDateTime(QDate(2025, 1, 1).addDays(day), QTime(day % 24, day % 60, day % 59)));
    return texts;
}

void dateFromStorageText(benchmark::State& state)
{
    const QStringList texts = storedDates();
    qsizetype next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fromStorageText(texts[next]));
        next = (next + 1) % texts.size();
    }
}

void dateFromChineseText(benchmark::State& state)
{
    QStringList texts;
    for (const QString& stored : storedDates())
        texts << toText(fromStorageText(stored));
    qsizetype next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(textToDateTime(texts[next]));
        next = (next + 1) % texts.size();
    }
}

void daysAddedToDate(benchmark::State& state)
{
    const QDateTime start = fromStorageText(QStringLiteral("2025-03-05 14:07:09"));
    int days = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(addToDateTime(start, days));
        days = (days + 1) % 400;
    }
}
} // namespace

BENCHMARK(dateFromStorageText);
BENCHMARK(dateFromChineseText);
BENCHMARK(daysAddedToDate);

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
