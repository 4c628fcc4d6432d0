#include "tests/support/ArchiveFixture.h"

#include "core/archive/ArchiveFile.h"
#include "core/base/ProgramFolder.h"

#include <QFile>

TScheda makeCard(std::initializer_list<std::pair<TScheda::Field, QString>> fields)
{
    TScheda card;
    for (const auto& [field, text] : fields)
        card[field] = text;
    return card;
}

TScheda appointment(const QString& date, const QString& time, const QString& notice,
                    const QString& causale, bool fulfilled)
{
    return makeCard(
        {{TScheda::Data, date},
         {TScheda::OreApp, time.left(2)},
         {TScheda::MinutiApp, time.mid(3, 2)},
         {TScheda::Ora, time},
         {TScheda::Avviso, notice},
         {TScheda::Tipologia, QStringLiteral("Visita")},
         {TScheda::Causale, causale},
         {TScheda::Importo, QStringLiteral("0,00")},
         {TScheda::Ottemperata, fulfilled ? TScheda::fulfilled() : TScheda::notFulfilled()}});
}

TestFolder::TestFolder()
{
    ProgramFolder::setForTesting(m_dir.path());
}

TestFolder::~TestFolder()
{
    ProgramFolder::setForTesting(QString());
}

QString TestFolder::path() const
{
    return m_dir.path() + u'/';
}

QString TestFolder::archivePath() const
{
    return file(ArchiveFile::fileName());
}

void TestFolder::writeArchive(const QList<TScheda>& cards) const
{
    QByteArray bytes;
    for (const TScheda& card : cards)
        bytes += card.encode();
    writeArchiveBytes(bytes);
}

void TestFolder::writeArchiveBytes(const QByteArray& bytes) const
{
    QFile file(archivePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test archive");
}

QByteArray TestFolder::archiveBytes() const
{
    QFile file(archivePath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool TestFolder::archiveExists() const
{
    return QFile::exists(archivePath());
}
