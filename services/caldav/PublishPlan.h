#pragma once

#include "services/caldav/PublishState.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

// What one run sends, worked out from the archive, what was sent before and what the server
// holds now. Only objects named by a card's UID are ever in it; other objects of the calendar
// are not looked at.
struct PublishPlan
{
    enum class Kind { Create, Update, Overwrite, Remove };
    struct Step
    {
        Kind kind;
        QString uid;
        QByteArray object; // for Create, Update, Overwrite
        QByteArray digest;
        QByteArray etag; // the version on the server the step replaces; empty for Create
    };

    QList<Step> steps;
    // Objects sent before that are gone from the server and from the archive: only forgotten.
    QStringList forgotten;
    bool archiveRead = true; // false: the archive could not be read, and nothing is planned

    // Scans the archive at `archivePath` (an empty record is no card, a card whose date does
    // not read has no object). `onServer` are the tags of the objects in the calendar by name.
    static PublishPlan make(const QString& archivePath, const PublishState& state,
                            const QHash<QString, QByteArray>& onServer, const QDateTime& stamp);
};
