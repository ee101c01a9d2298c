#include "ui/ReportListView.h"
#include "ui/VisibleText.h"

#include <QFontMetrics>
#include <QProxyStyle>
#include <QStyleOptionViewItem>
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

// The longest text the style was asked to measure or draw in a list cell.
class CellTextWatch : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        note(element == CE_ItemViewItem, option);
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        note(type == CT_ItemViewItem, option);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    mutable qsizetype longest = 0;
    mutable int cells = 0;

private:
    void note(bool cell, const QStyleOption* option) const
    {
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option); cell && item) {
            longest = std::max(longest, item->text.size());
            ++cells;
        }
    }
};

// A cell of a 100,000-character text measures and draws what its width shows, so that a ledger holding
// such texts opens and repaints as fast as one of short texts; it still ends in the elision mark.
TEST(ReportListViewTest, ALongTextIsLaidOutOnlyAsFarAsItsCellShows)
{
    ReportListView list;
    CellTextWatch watch;
    list.setStyle(&watch);
    list.addColumn(QStringLiteral("介绍人"), 100);
    list.addColumn(QStringLiteral("备注"), 120);
    list.resize(400, 200);
    const QString introducer = QString(32767, QChar(0x5F20));
    const QString remark = QStringLiteral("按时付清").repeated(25000);
    for (int row = 0; row < 3; ++row) {
        list.setItemText(list.insertItem(introducer), 1, remark);
        list.setItemText(list.insertItem(QStringLiteral("李四")), 1, QStringLiteral("现金"));
    }
    list.show();
    list.grab();
    EXPECT_GT(watch.cells, 0);
    EXPECT_LT(watch.longest, 200);
    // The list itself keeps the whole texts.
    EXPECT_EQ(list.itemText(0, 0), introducer);
    EXPECT_EQ(list.itemText(0, 1), remark);
}

// The part kept reaches past the cell's width, so that the cell elides as it would the whole text; a
// short text stays whole, and a character beyond the basic plane is never cut in two.
TEST(ReportListViewTest, TheVisiblePartOfATextReachesPastItsCell)
{
    const QFontMetrics metrics(QFont(QStringLiteral("宋体"), 9));
    const QString emoji = QString::fromUcs4(U"\U0001F437");
    for (const QString& text :
         {QStringLiteral("张").repeated(5000), QStringLiteral("a").repeated(5000), emoji.repeated(5000),
          QStringLiteral("x") + emoji.repeated(5000), QStringLiteral("第一行\n第二行").repeated(1000)}) {
        const QString part = visibleTextPart(text, metrics, 100);
        EXPECT_TRUE(text.startsWith(part));
        EXPECT_LT(part.size(), 200);
        EXPECT_GT(metrics.horizontalAdvance(part), 100);
        EXPECT_FALSE(part.back().isHighSurrogate());
    }
    for (const QString& text : {QString(), QStringLiteral("现金结清"), emoji})
        EXPECT_EQ(visibleTextPart(text, metrics, 100), text);
}

} // namespace
