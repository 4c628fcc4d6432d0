#include "core/archive/ArchiveFile.h"
#include "tests/fuzz/FuzzChecks.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <unistd.h>

// A whole archive of arbitrary bytes, scanned as every screen scans it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path =
        QStringLiteral("/tmp/orbelia-fuzz-%1.pro").arg(static_cast<qint64>(::getpid()));
    const QByteArray name = path.toLocal8Bit();
    std::FILE* file = std::fopen(name.constData(), "wb");
    require(file != nullptr, "temporary archive");
    require(std::fwrite(data, 1, size, file) == size, "temporary archive written");
    std::fclose(file);

    ArchiveFile archive(ArchiveFile::Access::Read, path);
    require(archive.count() == qint64(size) / TScheda::RecordSize, "count");
    // A free slot (a deleted card, every field empty) is stepped over; every other card is handed
    // over once, in the archive's order.
    const auto isBlank = [&](qint64 n) {
        return TScheda::decode(QByteArrayView(reinterpret_cast<const char*>(data) +
                                                  (n - 1) * TScheda::RecordSize,
                                              TScheda::RecordSize)) == TScheda();
    };
    qint64 last = 0;
    archive.scan([&](qint64 n, const RecordView& record) {
        require(n > last, "cards in order");
        for (qint64 skipped = last + 1; skipped < n; ++skipped)
            require(isBlank(skipped), "only free slots stepped over");
        require(!isBlank(n), "no free slot handed over");
        last = n;
        checkRecord(record);
    });
    for (qint64 skipped = last + 1; skipped <= archive.count(); ++skipped)
        require(isBlank(skipped), "every card scanned");
    if (archive.count() > 0) {
        require(archive.read(archive.count()) ==
                    TScheda::decode(QByteArrayView(reinterpret_cast<const char*>(data) +
                                                       (archive.count() - 1) * TScheda::RecordSize,
                                                   TScheda::RecordSize)),
                "read the last card");
    }
    return 0;
}
