#include "platform/Text.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

// Dates read from texts are local date-times of the system's zone, the same moments the C library
// gives; in the hour that comes twice when the clocks go back, either of the two. CTest runs these
// again in zones whose clocks go forward and back (see CMakeLists.txt).
namespace {
// The zone setting of the environment as the process started, before any test converted a date.
const bool zoneSetAtStart = qEnvironmentVariableIsSet("TZ");
const QByteArray zoneAtStart = qgetenv("TZ");

void expectSameMoment(const QDateTime& read, const QDateTime& expected, const QString& what)
{
    ASSERT_EQ(toStorageText(read), toStorageText(expected)) << qPrintable(what);
    if (read.toMSecsSinceEpoch() != expected.toMSecsSinceEpoch()) {
        const qint64 apart = read.toMSecsSinceEpoch() - expected.toMSecsSinceEpoch();
        ASSERT_TRUE(apart == 3600000 || apart == -3600000) << qPrintable(what);
        ASSERT_EQ(toStorageText(expected.addMSecs(apart)), toStorageText(expected)) << qPrintable(what);
    }
}
} // namespace

TEST(LocalDate, SameMomentsAsTheCLibraryAroundEveryClockChange)
{
    // China kept summer time from 1986 to 1991; Europe and America still do.
    for (const int year : {1986, 1987, 1988, 1989, 1990, 1991, 2024}) {
        for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
            for (int hour = 0; hour < 24; ++hour) {
                const QTime time(hour, 30, 15);
                const QDateTime expected(day, time); // through the C library
                const QString text = QDateTime(day, time, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                ASSERT_NO_FATAL_FAILURE(expectSameMoment(fromStorageText(text), expected, text));
            }
        }
    }
    // Days added keep the time of day, also across a change of the clocks, as the C library reads it.
    for (const char* text : {"2024-03-30 02:30:00", "2024-10-26 02:30:00", "1990-09-15 01:30:00"}) {
        const QDateTime start = textToDateTime(QString::fromUtf8(text));
        for (const int days : {1, 2, -1}) {
            const QDateTime expected(start.date().addDays(days), start.time());
            expectSameMoment(addToDateTime(start, days), expected, QStringLiteral("%1 %2").arg(text).arg(days));
        }
    }
}

// A conversion leaves the process environment as it found it: every program started from the menu
// inherits that environment.
TEST(LocalDate, ConversionLeavesTheEnvironmentAlone)
{
    for (const char* text : {"2026-03-05 14:07:09", "2026年3月5日", "2026/3/5"})
        ASSERT_TRUE(textToDateTime(QString::fromUtf8(text)).isValid()) << text;
    EXPECT_TRUE(now().isValid());
    EXPECT_TRUE(addToDateTime(textToDateTime(QStringLiteral("2026-03-05")), 1).isValid());
    EXPECT_EQ(qEnvironmentVariableIsSet("TZ"), zoneSetAtStart);
    EXPECT_EQ(qgetenv("TZ"), zoneAtStart);
}
