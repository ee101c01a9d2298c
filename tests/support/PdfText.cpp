/*
 * Runs poppler's command-line tools in a child process and reads what they print: pdftotext gives
 * the text, and pdfinfo gives the page count and the first page size, which anchored multiline
 * patterns pick out of its lines. Any failure of a tool comes back as empty text, and so as a
 * count of 0 and an empty size.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>

namespace {
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // This fails when the tool cannot start, runs past 30 seconds or crashes; a tool that exits
    // with an error code still passes, with whatever it printed.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

QString pdfText(const QString& pdfPath)
{
    // The output file "-" sends the text to standard output.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                             pdfPath, QStringLiteral("-")});
}

int pdfPageCount(const QString& pdfPath)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdfPath});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QSizeF pdfPageSize(const QString& pdfPath)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdfPath});
    // For example, "Page size:   595.276 x 841.89 pts (A4)" gives 595.276 by 841.89.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                                             QRegularExpression::MultilineOption)
                                              .match(info);
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}
