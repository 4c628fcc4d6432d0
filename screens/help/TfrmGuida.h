#pragma once

#include <QDialog>

// The help window: one topic and the link to the PDF manual.
class TfrmGuida final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmGuida(QWidget* owner);
};
