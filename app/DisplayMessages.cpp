#include "app/DisplayMessages.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QtMessageHandler previous = nullptr;

bool fromPlatform(const QMessageLogContext& context)
{
    return context.category && std::strncmp(context.category, "qt.qpa.", 7) == 0;
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // "could not connect to display :N" and "Could not load the Qt platform plugin": the fatal
    // message that follows says it for them.
    if (type != QtFatalMsg && fromPlatform(context) &&
        (message.contains(QStringLiteral("could not connect to display")) ||
         message.contains(QStringLiteral("Could not load the Qt platform plugin"))))
        return;
    if (type == QtFatalMsg &&
        message.contains(QStringLiteral("no Qt platform plugin could be initialized"))) {
        const QByteArray display = qgetenv("DISPLAY");
        std::fprintf(stderr,
                     "orbelia: lo schermo %s non risponde: avviare Orbelia da una sessione "
                     "grafica.\n",
                     display.isEmpty() ? "indicato" : display.constData());
        std::_Exit(1);
    }
    previous(type, context, message);
}

} // namespace

void installDisplayMessages()
{
    previous = qInstallMessageHandler(handle);
}
