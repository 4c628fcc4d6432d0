#include "screens/Screens.h"

namespace {
TfrmAvvio* avvioInstance = nullptr;
TfrmArchivio_Scadenze* editorInstance = nullptr;
} // namespace

namespace Screens {

TfrmAvvio* avvio()
{
    return avvioInstance;
}

TfrmArchivio_Scadenze* editor()
{
    return editorInstance;
}

void setAvvio(TfrmAvvio* screen)
{
    avvioInstance = screen;
}

void setEditor(TfrmArchivio_Scadenze* screen)
{
    editorInstance = screen;
}

} // namespace Screens
