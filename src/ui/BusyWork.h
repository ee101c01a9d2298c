#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <functional>

// Work that can take more than about a second: the wait cursor shows at once and, once the work has run
// for 0.4 s, a progress window with its text, a bar that moves and, where the work can stop, 取消. Between
// steps the program repaints; while the progress window shows, it is application-modal, so the only
// input taken is its 取消. A window without 取消 cannot be closed (not by Escape, not by its frame); a
// window with 取消 closed by Escape or its frame cancels as 取消 does. Its closing never ends the
// program.
//
//     BusyWork busy(QStringLiteral("正在打开销售记录"), BusyWork::Cancel::No);
//     for (qint64 row = 0; row < rows; ++row) {
//         if (!busy.step(row, rows))
//             break; // 取消, or the session ends
//         ...
//     }
class BusyWork
{
public:
    enum class Cancel { No, Yes };

    explicit BusyWork(const QString& text, Cancel cancel = Cancel::No);
    ~BusyWork();
    BusyWork(const BusyWork&) = delete;
    BusyWork& operator=(const BusyWork&) = delete;

    // Reports how far the work is (total 0 when unknown: the bar then runs to and fro) and lets the
    // program repaint. A text replaces the window's text. Cheap enough to call for every row of a loop
    // (it reads a clock and looks at the event queue at most every 40 ms). Gives false once the work is
    // cancelled; the caller stops after the step it is on.
    bool step(qint64 done, qint64 total, const QString& text = QString());
    // Stops the work as 取消 does.
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }
    // The progress window, once it shows (tests look at it).
    QProgressDialog* progressWindow() const { return m_dialog; }

    // Whether any work runs now.
    static bool anyRunning();
    // Stops every running work that offers 取消, as its 取消 does; other work runs to its end.
    static void cancelAll();

    // How long the work runs before its progress window shows: soon enough that work of more than a
    // second shows its progress within half a second. Tests may set 0.
    static constexpr int defaultShowDelayMs = 400;
    static void setShowDelay(int milliseconds);
    // The clock, in milliseconds, that step reads to tell when to look at the event queue and when to
    // show the progress window. Tests set a clock of their own and move it; an empty one brings back
    // the real clock.
    using Clock = std::function<qint64()>;
    static void setClock(Clock clock);

private:
    void showProgressWindow();
    // The step's look at the event queue, due every 40 ms.
    void look(qint64 now, qint64 done, qint64 total);

    QString m_text;
    Cancel m_cancel;
    bool m_cancelled = false;
    qint64 m_started = 0;
    qint64 m_lastLook = 0;
    QPointer<QProgressDialog> m_dialog;
};
