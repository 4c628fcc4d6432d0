#pragma once

#include <QDate>
#include <QWidget>

// The start screen and main window: the imminent appointments, the chosen date, the hub.
class TfrmAvvio final : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmAvvio(QWidget* parent = nullptr);

    // The date selected in the calendar, which the day and month grids read.
    QDate chosenDate() const;

protected:
    void showEvent(QShowEvent* event) override;
};
