#pragma once

#include <QWidget>

// The start screen and main window: the imminent appointments, the chosen date, the hub.
class TfrmAvvio final : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmAvvio(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};
