#pragma once

#include "core/help/HelpTopics.h"

#include <QHash>
#include <QImage>
#include <QString>

// The user manual Guida.pdf: a title page, the contents and one chapter per help topic, laid out
// on A4 from the same texts the help window shows; each chapter opens with the picture of its
// screen, where one is given, and the table of that screen's keys.
class UserManual final
{
public:
    // Writes the whole file or nothing: false when it cannot be written.
    static bool write(const QString& path, const QHash<HelpTopic, QImage>& pictures = {});
};
