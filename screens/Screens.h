#pragma once

class TfrmAvvio;
class TfrmArchivio_Scadenze;

// The two long-lived windows. The dialogs write into the card editor's single instance and the
// day and month grids read the start screen's chosen date.
namespace Screens {

TfrmAvvio* avvio();
TfrmArchivio_Scadenze* editor();

void setAvvio(TfrmAvvio* screen);
void setEditor(TfrmArchivio_Scadenze* screen);

} // namespace Screens
