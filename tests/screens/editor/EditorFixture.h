#pragma once

#include "core/archive/TScheda.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"

#include <QLineEdit>

#include <functional>
#include <memory>

// One card editor on screen, active, over a fresh program folder with recorded message boxes.
class EditorFixture final
{
public:
    EditorFixture();
    ~EditorFixture();

    TfrmArchivio_Scadenze* editor() const { return m_editor.get(); }

    template <class T> T* control(const char* name) const { return named<T>(m_editor.get(), name); }
    QString text(const char* name) const;
    QString position() const;

    // The user's gestures on the editor's controls.
    void click(const char* name) const;
    void typeInto(const char* name, const QString& text) const;

    // Clicks the command and runs onDialog on the modal window it opens, which is then closed.
    void clickOpening(const char* name, const std::function<void(QWidget* dialog)>& onDialog) const;
    // The date chosen in the picker, imported with its button.
    void pickDate(QDate date) const;
    // Date, notice, type and reason: the least a card needs to be saved.
    void fillRequired(const QString& causale) const;

    // The question before changes on the card are left.
    static QString unsavedQuestion()
    {
        return QStringLiteral("La scheda corrente contiene modifiche non salvate.\r\n\r\n"
                              "Salvare le modifiche prima di proseguire?");
    }

    // Cards with numbered reasons "Causale 1" .. "Causale n".
    static QList<TScheda> numberedCards(int n);

    TestFolder folder;
    FakeMessageBoxes boxes;
    FakeAlertPlayer player;
    OpenedTargets opened;

private:
    std::unique_ptr<TfrmArchivio_Scadenze> m_editor;
};
