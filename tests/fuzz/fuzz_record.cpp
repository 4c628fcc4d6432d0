#include "tests/fuzz/FuzzChecks.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>

// One record of arbitrary bytes; a short input is padded with zeros.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray record(TScheda::RecordSize, '\0');
    std::memcpy(record.data(), data, qMin<std::size_t>(size, TScheda::RecordSize));
    checkRecord(RecordView(record));
    return 0;
}
