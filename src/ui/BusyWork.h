#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

// Work that can take more than about a second: the wait cursor shows at once and, once the work has run
// for about a second, a progress window with its text and, where the work can stop, 取消. Between steps the
// program repaints; while the progress window shows, it is application-modal, so the only input taken is
// its 取消.
//
//     BusyWork busy(QStringLiteral("正在打开销售记录"), BusyWork::Cancel::No);
//     for (...) { ...; busy.step(done, total); }
class BusyWork
{
public:
    enum class Cancel { No, Yes };

    explicit BusyWork(const QString& text, Cancel cancel = Cancel::No);
    ~BusyWork();
    BusyWork(const BusyWork&) = delete;
    BusyWork& operator=(const BusyWork&) = delete;

    // Reports how far the work is (total 0 when unknown) and lets the program repaint. A text replaces the
    // window's text. Cheap enough to call for every row: it does its work at most every few tens of ms.
    // Gives false once the user pressed 取消; the caller stops after the step it is on.
    bool step(qint64 done, qint64 total, const QString& text = QString());
    // Stops the work as 取消 does.
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }
    // The progress window, once it shows (tests look at it).
    QProgressDialog* progressWindow() const { return m_dialog; }

    // How long the work runs before its progress window shows (1000 ms; tests set 0).
    static void setShowDelay(int milliseconds);

private:
    void showProgressWindow();

    QString m_text;
    Cancel m_cancel;
    bool m_cancelled = false;
    QElapsedTimer m_running;
    QElapsedTimer m_sinceStep;
    QPointer<QProgressDialog> m_dialog;
};
