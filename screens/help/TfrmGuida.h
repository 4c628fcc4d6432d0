#pragma once

#include "screens/help/HelpTopics.h"

#include <QDialog>

// The help window: one topic and the link to the PDF manual.
class TfrmGuida final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmGuida(QWidget* owner);

    // Every help command: a fresh help window on the topic, modal, owned by the calling screen.
    static void showTopic(QWidget* owner, HelpTopic topic);
};
