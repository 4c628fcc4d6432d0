// Tells a real-window test whether a rectangle of an X window shows anything: prints how many of
// its pixels differ from its top-left one, 0 exactly when the rectangle is one plain colour (an
// empty list box, a window not yet drawn).
// Usage: screen_probe <window id> <x> <y> <width> <height>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: screen_probe <window id> <x> <y> <width> <height>\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    int values[5] = {};
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        values[i] = QString::fromLatin1(argv[i + 1]).toInt(&ok, 0);
        if (!ok)
            return 2;
    }
    const QImage image =
        QGuiApplication::primaryScreen()
            ->grabWindow(WId(values[0]), values[1], values[2], values[3], values[4])
            .toImage();
    if (image.isNull())
        return 1;
    const QRgb background = image.pixel(0, 0);
    int unlike = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                ++unlike;
        }
    }
    std::printf("%d\n", unlike);
    return 0;
}
