#pragma once

#include <QWidget>

// Every dialog opens the same way: a fresh instance owned by its opener, shown modally, and
// destroyed when it closes, so nothing carries over from one opening to the next.
template <class Dialog, class Prepare> void openDialog(QWidget* owner, Prepare&& prepare)
{
    Dialog dialog(owner);
    prepare(dialog);
    dialog.exec();
}

template <class Dialog> void openDialog(QWidget* owner)
{
    openDialog<Dialog>(owner, [](Dialog&) {});
}
