#include "app/Application.h"

#include "app/Screens.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/start/TfrmAvvio.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void installItalian(QApplication& application)
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

int runApplication(int argc, char** argv)
{
    // Drawing needs no graphics acceleration.
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbelia"));
    installItalian(application);

    TfrmAvvio avvio;
    TfrmArchivio_Scadenze editor;
    Screens::setAvvio(&avvio);
    Screens::setEditor(&editor);
    avvio.show();
    const int status = QApplication::exec();
    Screens::setEditor(nullptr);
    Screens::setAvvio(nullptr);
    return status;
}
