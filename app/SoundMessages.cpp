#include "app/SoundMessages.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace {

QtMessageHandler previous = nullptr;
bool reported = false;

bool fromSoundBackEnd(const QMessageLogContext& context, const QString& message)
{
    return (context.category && std::strncmp(context.category, "qt.multimedia", 13) == 0) ||
           message.startsWith(QStringLiteral("PulseAudioService:"));
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && fromSoundBackEnd(context, message)) {
        if (!reported)
            std::fputs("orbelia: audio non disponibile, l'avviso sonoro non viene riprodotto.\n",
                       stderr);
        reported = true;
        return;
    }
    previous(type, context, message);
}

} // namespace

void installSoundMessages()
{
    previous = qInstallMessageHandler(handle);
}
