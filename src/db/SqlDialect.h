#pragma once

#include <QString>
#include <QVector>

// Turns a source or statement as the windows write it into SQL the engine runs:
// - a date literal #2026-03-05# (also #2026/3/5# and with a time of day) becomes the text
//   '2026-03-05 00:00:00', which compares with the stored date-time texts in time order;
// - a double-quoted text literal "猪瘟" becomes '猪瘟' (a "" inside stands for one ");
// - "delete * from" becomes "delete from";
// - year(c)=year(now()), with "and month(c)=month(now())" and "and day(c)=day(now())" after it,
//   becomes the range of the current year, month or day on c, which an index on c serves.
// Single-quoted literals, "?" placeholders and everything else are left as they are. A "#...#" that
// does not hold a date is left alone, so the engine reports it.
QString translateSql(const QString& sql);

// The ids as an SQL list "(3,7,12)" for "where id in ...": one list rather than a chain of "or",
// which the engine would refuse beyond a thousand terms. Whole numbers only, so nothing a user
// typed reaches the statement.
QString sqlIdList(const QVector<int>& ids);
