#pragma once

#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"

#include <memory>

class TfrmAvvio;
class TfrmArchivio_Scadenze;

// The program's two long-lived windows over a fresh program folder, connected as the program
// connects them, with message boxes and sound recorded; gone again with no window left.
class ProgramScreens final
{
public:
    ProgramScreens();
    ~ProgramScreens();

    TfrmAvvio* avvio() const { return m_avvio.get(); }
    TfrmArchivio_Scadenze* editor() const { return m_editor.get(); }

    TestFolder folder;
    FakeAlertPlayer player;
    FakeMessageBoxes boxes;

private:
    std::unique_ptr<TfrmAvvio> m_avvio;
    std::unique_ptr<TfrmArchivio_Scadenze> m_editor;
};
