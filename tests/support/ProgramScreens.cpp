#include "tests/support/ProgramScreens.h"

#include "screens/Screens.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/start/TfrmAvvio.h"

ProgramScreens::ProgramScreens()
    : m_avvio(std::make_unique<TfrmAvvio>())
    , m_editor(std::make_unique<TfrmArchivio_Scadenze>())
{
    Screens::setAvvio(m_avvio.get());
    Screens::setEditor(m_editor.get());
}

ProgramScreens::~ProgramScreens()
{
    closeAllWindows();
    Screens::setEditor(nullptr);
    Screens::setAvvio(nullptr);
    m_editor.reset();
    m_avvio.reset();
}
