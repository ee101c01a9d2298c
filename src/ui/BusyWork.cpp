#include "BusyWork.h"

#include <QApplication>
#include <QProgressDialog>

namespace {
int showDelayMs = 1000;
// Between two looks at the event queue; fast enough to repaint and take 取消, rare enough to cost nothing.
constexpr int stepIntervalMs = 40;
} // namespace

void BusyWork::setShowDelay(int milliseconds)
{
    showDelayMs = milliseconds;
}

BusyWork::BusyWork(const QString& text, Cancel cancel) : m_text(text), m_cancel(cancel)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_running.start();
    // The cursor changes on the next pass of the event queue; input waits until the work is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceStep.start();
}

BusyWork::~BusyWork()
{
    delete m_dialog;
    QApplication::restoreOverrideCursor();
}

void BusyWork::showProgressWindow()
{
    auto* dialog = new QProgressDialog(m_text, m_cancel == Cancel::Yes ? QStringLiteral("取消") : QString(), 0, 0);
    dialog->setObjectName(QStringLiteral("进度"));
    dialog->setWindowTitle(QStringLiteral("请稍候"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog->setMinimumWidth(320);
    // Escape and the frame's close button cancel as 取消 does, where the work can stop.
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
    if (m_sinceStep.elapsed() < stepIntervalMs)
        return true;
    m_sinceStep.restart();
    if (!m_dialog && m_running.elapsed() >= showDelayMs)
        showProgressWindow();
    if (m_dialog) {
        m_dialog->setLabelText(m_text);
        // A step count beyond int is scaled so the bar still moves.
        const int scale = total > 1'000'000'000 ? 1000 : 1;
        m_dialog->setMaximum(static_cast<int>(total / scale));
        m_dialog->setValue(static_cast<int>(std::min(done, total) / scale));
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } else {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return !m_cancelled;
}
