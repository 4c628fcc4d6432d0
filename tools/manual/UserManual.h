#pragma once

#include <QString>

// The user manual Guida.pdf: a title page, the contents and one chapter per help topic, laid out
// on A4 from the same texts the help window shows.
class UserManual final
{
public:
    // Writes the whole file or nothing: false when it cannot be written.
    static bool write(const QString& path);
};
