#include "ui/BusyWork.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <limits>

namespace {
int showDelayMs = BusyWork::defaultShowDelayMs;
// Between two looks at the event queue; fast enough to repaint and take 取消, rare enough to cost nothing.
constexpr qint64 stepIntervalMs = 40;

BusyWork::Clock& testClock()
{
    static BusyWork::Clock clock;
    return clock;
}

qint64 currentTime()
{
    if (const BusyWork::Clock& clock = testClock())
        return clock();
    static const QElapsedTimer running = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return running.elapsed();
}

QList<BusyWork*>& runningWork()
{
    static QList<BusyWork*> running;
    return running;
}

// The progress window. Where the work cannot stop it cannot be closed either: Escape and the frame
// would only hide it and leave the program without a window. Where it can, they cancel as 取消 does.
class ProgressWindow : public QProgressDialog
{
public:
    ProgressWindow(const QString& text, bool canCancel)
        : QProgressDialog(text, canCancel ? QStringLiteral("取消") : QString(), 0, 0), m_canCancel(canCancel)
    {
        // The work may run while no other window shows (the sign-in has closed its window and the main
        // window is not yet on screen): the progress window going must never end the program.
        setAttribute(Qt::WA_QuitOnClose, false);
        if (!canCancel)
            setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }

protected:
    void reject() override
    {
        if (m_canCancel)
            emit canceled();
    }
    void closeEvent(QCloseEvent* event) override
    {
        if (m_canCancel)
            QProgressDialog::closeEvent(event);
        else
            event->ignore();
    }

private:
    bool m_canCancel;
};
} // namespace

void BusyWork::setShowDelay(int milliseconds)
{
    showDelayMs = milliseconds;
}

void BusyWork::setClock(Clock clock)
{
    testClock() = std::move(clock);
}

bool BusyWork::anyRunning()
{
    return !runningWork().isEmpty();
}

void BusyWork::cancelAll()
{
    for (BusyWork* work : runningWork()) {
        if (work->m_cancel == Cancel::Yes)
            work->cancel();
    }
}

BusyWork::BusyWork(const QString& text, Cancel cancel) : m_text(text), m_cancel(cancel)
{
    runningWork().append(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_started = currentTime();
    // The cursor changes on the next pass of the event queue; input waits until the work is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_lastLook = currentTime();
}

BusyWork::~BusyWork()
{
    delete m_dialog;
    QApplication::restoreOverrideCursor();
    runningWork().removeOne(this);
}

void BusyWork::showProgressWindow()
{
    auto* dialog = new ProgressWindow(m_text, m_cancel == Cancel::Yes);
    dialog->setObjectName(QStringLiteral("进度"));
    dialog->setWindowTitle(QStringLiteral("请稍候"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog->setMinimumWidth(320);
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [this] {
        if (m_cancel == Cancel::Yes)
            m_cancelled = true;
    });
    m_dialog = dialog;
    dialog->show();
    // The dialog's own arrow cursor over the busy program.
    dialog->setCursor(Qt::ArrowCursor);
}

bool BusyWork::step(qint64 done, qint64 total, const QString& text)
{
    if (m_cancelled)
        return false;
    if (!text.isEmpty())
        m_text = text;
    const qint64 now = currentTime();
    if (now - m_lastLook < stepIntervalMs)
        return true;
    look(now, done, total);
    return !m_cancelled;
}

void BusyWork::look(qint64 now, qint64 done, qint64 total)
{
    m_lastLook = now;
    if (!m_dialog && now - m_started >= showDelayMs)
        showProgressWindow();
    if (!m_dialog) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    m_dialog->setLabelText(m_text);
    // A step count beyond int is scaled so the bar still moves.
    const qint64 scale = total / std::numeric_limits<int>::max() + 1;
    m_dialog->setMaximum(static_cast<int>(total / scale));
    m_dialog->setValue(static_cast<int>(std::clamp<qint64>(done, 0, total) / scale));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
