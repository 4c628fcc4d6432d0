#pragma once

#include "widgets/report/ReportLayout.h"
#include "widgets/report/ReportOutput.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

// Stands in for the print dialog and the preview: records each request and renders its report
// to a PDF file in folder, so that a test reads what would have reached the paper.
class PrintRecorder final
{
public:
    struct Request
    {
        ReportOutput::Request kind;
        QPointer<QWidget> owner;
        PreparedReport report;
        QString pdf;
        bool rendered = false;
    };

    explicit PrintRecorder(const QString& folder);
    ~PrintRecorder();

    QList<Request> requests;

private:
    QString m_folder;
};

// The text of a PDF file through poppler's pdftotext (pages first to last, 0 for all), or its
// page count through pdfinfo. Empty with error set when the tool is missing or fails.
std::optional<QString> pdfText(const QString& path, QString* error, int first = 0, int last = 0);
std::optional<int> pdfPageCount(const QString& path, QString* error);
