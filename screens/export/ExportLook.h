#pragma once

#include "core/export/ExportProfile.h"

#include <QList>
#include <QString>

// How each export grid looks on screen: its window's name and caption, its banner and the
// widths of its columns.
struct ExportLook
{
    QString objectName;
    QString caption;
    QString banner; // picture of imgLogo
    QList<int> columnWidths;

    static const ExportLook& of(ExportScreen screen);
};
