#pragma once

#include "SowfarmTest.h"
#include "report/ReportBuilder.h"
#include "ui/ReportListView.h"

#include <memory>

// Rows of the fixture's columns that count how often their texts are made: 序号 is the row's number,
// 日期 "行<number>", 头数 1, 重量 2, 金额 3.
class CountingRows : public ListRows
{
public:
    explicit CountingRows(int count) : m_count(count) {}
    int count() const override { return m_count; }
    QStringList rowTexts(int row) const override
    {
        ++made;
        return {QString::number(row + 1), QString("行%1").arg(row + 1), "1", "2", "3", "备注"};
    }
    mutable int made = 0;

private:
    int m_count;
};

// A pig-sales-like list to print: a hidden id column of width 0, then 日期, 头数, 重量, 金额, 备注.
class ReportFixture : public SowfarmTest
{
protected:
    void SetUp() override
    {
        SowfarmTest::SetUp();
        list = std::make_unique<ReportListView>();
        list->addColumn("序号", 0);
        list->addColumn("日期", 90);
        list->addColumn("头数", 50, Qt::AlignRight);
        list->addColumn("重量", 60, Qt::AlignRight);
        list->addColumn("金额", 70, Qt::AlignHCenter);
        list->addColumn("备注", 100);
        addRow({"1", "2026-03-01", "10", "1.5", "1200.5", "a"});
        addRow({"2", "2026-03-02", "5", "1.5", "800", "b"});
        addRow({"3", "2026-03-03", "8", "2.7", "abc", ""});
        programState().printSourceList = PrintSource{nullptr, list.get()};
    }
    void TearDown() override
    {
        list.reset();
        SowfarmTest::TearDown();
    }

    void addRow(const QStringList& texts)
    {
        const int row = list->insertItem(texts[0]);
        for (int c = 1; c < texts.size(); ++c)
            list->setItemText(row, c, texts[c]);
    }

    ReportRequest request(QVector<int> columns = {1, 2, 4}) const
    {
        ReportRequest r;
        r.sourceList = programState().printSourceList;
        r.title = "生猪出栏表";
        r.titleFont = {"宋体", 0, true, 66};
        r.dateText = "打印日期:2026年3月5日";
        r.columns = columns;
        return r;
    }

    std::unique_ptr<ReportListView> list;
};
