#include "db/SqlDialect.h"

#include <gtest/gtest.h>

namespace {

struct DialectCase
{
    const char* source;
    const char* expected;
};

class SqlDialectTest : public ::testing::TestWithParam<DialectCase>
{
};

TEST_P(SqlDialectTest, TranslatesTheWindowsForms)
{
    const DialectCase& c = GetParam();
    EXPECT_EQ(translateSql(QString::fromUtf8(c.source)), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqlDialectTest,
    ::testing::Values(
        // Date literals become storage texts, the time of day at midnight unless given.
        DialectCase{"t where d>=#2026-03-05#", "t where d>='2026-03-05 00:00:00'"},
        DialectCase{"t where d<#2026-3-6#", "t where d<'2026-03-06 00:00:00'"},
        DialectCase{"t where d=#2026/12/31 14:07:09#", "t where d='2026-12-31 14:07:09'"},
        // The farrowing filter as it is written: "#and" with no blank, two blanks before "order".
        DialectCase{
            "dolmarvent_kp where 分娩日期>=#2026-03-05# and 分娩日期<#2026-03-06#and 是否分娩='yes'  order by id desc",
            "dolmarvent_kp where 分娩日期>='2026-03-05 00:00:00' and 分娩日期<'2026-03-06 00:00:00'and 是否分娩='yes'  "
            "order by id desc"},
        // Not a date: left for the engine to reject.
        DialectCase{"t where a=#2026-13-01#", "t where a=#2026-13-01#"}, DialectCase{"t where a=#x", "t where a=#x"},
        // Double-quoted text literals become single-quoted; quotes inside are kept as text.
        DialectCase{"mumy where 管理卡编号=3 and 位置=12 and 类型=\"猪瘟\"",
                    "mumy where 管理卡编号=3 and 位置=12 and 类型='猪瘟'"},
        DialectCase{"t where a=\"it's\"", "t where a='it''s'"},
        DialectCase{"t where a=\"say \"\"hi\"\"\"", "t where a='say \"hi\"'"},
        // Single-quoted literals and placeholders stay as they are, also when they hold the other forms.
        DialectCase{"t where a='#2026-03-05#' and b='\"x\"' and c='it''s' and d=?",
                    "t where a='#2026-03-05#' and b='\"x\"' and c='it''s' and d=?"},
        DialectCase{"t where a=\"#2026-03-05#\"", "t where a='#2026-03-05#'"},
        // "delete * from" is the engine's "delete from"; other statements are untouched.
        DialectCase{"delete * from dolmarvent_kp where id=12 or id=7", "delete from dolmarvent_kp where id=12 or id=7"},
        DialectCase{"DELETE*FROM mucl where id=1", "DELETE FROM mucl where id=1"},
        DialectCase{"update admin set adminpass=? where id=1", "update admin set adminpass=? where id=1"},
        DialectCase{"mubj where  位置=3", "mubj where  位置=3"},
        DialectCase{"mucl order by 日期 desc", "mucl order by 日期 desc"},
        // The directory's day, month and year filters become ranges of the current day, month, year.
        DialectCase{"dolmarvent_kp where year(添加时间)=year(now()) and month(添加时间)=month(now()) and "
                    "day(添加时间)=day(now()) order by id desc",
                    "dolmarvent_kp where (添加时间>=date(now()) and 添加时间<date(now(),'+1 day')) order by id desc"},
        DialectCase{"dolmarvent_kp where year(添加时间)=year(now()) and month(添加时间)=month(now()) order by id desc",
                    "dolmarvent_kp where (添加时间>=date(now(),'start of month') and "
                    "添加时间<date(now(),'start of month','+1 month')) order by id desc"},
        DialectCase{"dolmarvent_kp where YEAR( 添加时间 ) = Year(Now())",
                    "dolmarvent_kp where (添加时间>=date(now(),'start of year') and "
                    "添加时间<date(now(),'start of year','+1 year'))"},
        // A day compared with arithmetic stays as it is; the year and month before it become the month.
        DialectCase{"t where year(d)=year(now()) and month(d)=month(now()) and day(d)=day(now())-1",
                    "t where (d>=date(now(),'start of month') and d<date(now(),'start of month','+1 month')) and "
                    "day(d)=day(now())-1"},
        // Only whole terms: not under "not", not with another column, not inside a literal.
        DialectCase{"t where not year(d)=year(now())", "t where not year(d)=year(now())"},
        DialectCase{"t where year(d)=year(now())+1", "t where year(d)=year(now())+1"},
        DialectCase{"t where year(d)=year(now()) and month(e)=month(now())",
                    "t where (d>=date(now(),'start of year') and d<date(now(),'start of year','+1 year')) and "
                    "month(e)=month(now())"},
        DialectCase{"t where a='year(d)=year(now())' or (year(d)=year(now()))",
                    "t where a='year(d)=year(now())' or ((d>=date(now(),'start of year') and "
                    "d<date(now(),'start of year','+1 year')))"}));

} // namespace
