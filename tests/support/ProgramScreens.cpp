#include "tests/support/ProgramScreens.h"

#include "app/Application.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/start/TfrmAvvio.h"

ProgramScreens::ProgramScreens()
    : m_avvio(std::make_unique<TfrmAvvio>())
    , m_editor(std::make_unique<TfrmArchivio_Scadenze>())
{
    connectProgramWindows(*m_avvio, *m_editor);
}

ProgramScreens::~ProgramScreens()
{
    closeAllWindows();
    m_editor.reset();
    m_avvio.reset();
}
