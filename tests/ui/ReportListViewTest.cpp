#include "ui/ReportListView.h"

#include <gtest/gtest.h>

namespace {

// Rows "r<row>c<column>", counting how often a row's texts were made.
class CountingRows : public ListRows
{
public:
    explicit CountingRows(int n) : m_count(n) {}
    int count() const override { return m_count; }
    QStringList rowTexts(int row) const override
    {
        ++made;
        return {QStringLiteral("r%1c0").arg(row), QStringLiteral("r%1c1").arg(row)};
    }
    mutable int made = 0;

private:
    int m_count;
};

TEST(ReportListViewTest, RowsOfASourceReadLikeInsertedRows)
{
    ReportListView list;
    list.addColumn(QStringLiteral("序号"), 0);
    list.addColumn(QStringLiteral("名称"), 100);
    list.addColumn(QStringLiteral("备注"), 100);
    list.insertItem(QStringLiteral("old"));

    auto rows = std::make_shared<CountingRows>(1000000);
    list.setRows(rows);
    EXPECT_EQ(list.itemCount(), 1000000);
    EXPECT_EQ(rows->made, 0); // nothing is made up front
    EXPECT_EQ(list.itemText(999999, 1), "r999999c1");
    EXPECT_EQ(list.itemText(999999, 0), "r999999c0");
    EXPECT_EQ(rows->made, 1); // the texts of the last row asked for are kept
    // A column the source has no text for, and places outside the list, read as "".
    EXPECT_EQ(list.itemText(5, 2), "");
    EXPECT_EQ(list.itemText(1000000, 0), "");
    EXPECT_EQ(list.itemText(-1, 0), "");

    // A text set on a row of the source overrides it; rows inserted afterwards follow the source.
    list.setItemText(3, 1, QStringLiteral("set"));
    EXPECT_EQ(list.itemText(3, 1), "set");
    EXPECT_EQ(list.itemText(3, 0), "r3c0");
    EXPECT_EQ(list.insertItem(QStringLiteral("new")), 1000000);
    list.setItemText(1000000, 2, QStringLiteral("note"));
    EXPECT_EQ(list.itemCount(), 1000001);
    EXPECT_EQ(list.itemText(1000000, 0), "new");
    EXPECT_EQ(list.itemText(1000000, 2), "note");

    // Clearing lets go of the source; a new source starts without the old overrides.
    list.clear();
    EXPECT_EQ(list.itemCount(), 0);
    EXPECT_EQ(rows.use_count(), 1);
    list.setRows(std::make_shared<CountingRows>(5));
    EXPECT_EQ(list.itemCount(), 5);
    EXPECT_EQ(list.itemText(3, 1), "r3c1");
    list.setRows(nullptr);
    EXPECT_EQ(list.itemCount(), 0);
}

} // namespace
