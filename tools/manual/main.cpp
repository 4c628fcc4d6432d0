#include "tools/manual/UserManual.h"

#include <QGuiApplication>

#include <cstdio>

// Run by the build: orbelia_manual <path of Guida.pdf>
int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2) {
        std::fputs("usage: orbelia_manual <Guida.pdf>\n", stderr);
        return 2;
    }
    if (!UserManual::write(arguments.at(1))) {
        std::fprintf(stderr, "orbelia_manual: cannot write %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    return 0;
}
