#include "tools/manual/ScreenPictures.h"
#include "tools/manual/UserManual.h"

#include <QApplication>

#include <cstdio>

// Run by the build: orbelia_manual <path of Guida.pdf>. The pictures of the screens are drawn
// from the program's own windows, off screen.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fputs("usage: orbelia_manual <Guida.pdf>\n", stderr);
        return 2;
    }
    if (!UserManual::write(arguments.at(1), ScreenPictures::draw())) {
        std::fprintf(stderr, "orbelia_manual: cannot write %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    return 0;
}
