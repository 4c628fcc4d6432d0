#pragma once

#include "core/archive/TScheda.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <utility>

// A card from (field, text) pairs; every other field empty.
TScheda makeCard(std::initializer_list<std::pair<TScheda::Field, QString>> fields);

// A card as the editor would save it: date, time, notice, type, reason and flag.
TScheda appointment(const QString& date, const QString& time, const QString& notice,
                    const QString& causale, bool fulfilled = false);

// A fresh program folder for one test: the archive and every other file live in it.
class TestFolder final
{
public:
    TestFolder();
    ~TestFolder();

    QString path() const; // with trailing '/'
    QString file(const QString& name) const { return path() + name; }
    QString archivePath() const;

    void writeArchive(const QList<TScheda>& cards) const;
    void writeArchiveBytes(const QByteArray& bytes) const;
    QByteArray archiveBytes() const;
    bool archiveExists() const;

private:
    QTemporaryDir m_dir;
};
