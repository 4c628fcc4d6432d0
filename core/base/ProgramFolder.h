#pragma once

#include <QString>

// The folder of the running executable, with its trailing separator: every file the program
// reads or writes lies in it.
class ProgramFolder final
{
public:
    static QString path();
    static QString file(const QString& name) { return path() + name; }

    static void setForTesting(const QString& folder);
};
