#include "tests/screens/print/PrintTestSupport.h"

#include "widgets/report/ReportPainter.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

PrintRecorder::PrintRecorder(const QString& folder)
    : m_folder(folder)
{
    ReportOutput::setHandlerForTesting(
        [this](ReportOutput::Request kind, QWidget* owner, const PreparedReport& report) {
            Request request{kind, owner, report, QString(), false};
            request.pdf = m_folder + QStringLiteral("report-%1.pdf").arg(requests.size() + 1);
            request.rendered = ReportPainter::renderToPdf(report, request.pdf);
            requests.append(request);
        });
}

PrintRecorder::~PrintRecorder()
{
    ReportOutput::setHandlerForTesting({});
}

namespace {

std::optional<QString> run(const QString& tool, const QStringList& arguments, QString* error)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        *error = tool + QStringLiteral(" is missing: install poppler-utils");
        return std::nullopt;
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        *error = tool + QStringLiteral(" failed: ") +
                 QString::fromLocal8Bit(process.readAllStandardError());
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

std::optional<QString> pdfText(const QString& path, QString* error, int first, int last)
{
    QStringList arguments{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (first > 0)
        arguments << QStringLiteral("-f") << QString::number(first);
    if (last > 0)
        arguments << QStringLiteral("-l") << QString::number(last);
    arguments << path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments, error);
}

std::optional<int> pdfPageCount(const QString& path, QString* error)
{
    const std::optional<QString> info = run(QStringLiteral("pdfinfo"), {path}, error);
    if (!info)
        return std::nullopt;
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(*info);
    if (!pages.hasMatch()) {
        *error = QStringLiteral("pdfinfo shows no page count");
        return std::nullopt;
    }
    return pages.captured(1).toInt();
}
