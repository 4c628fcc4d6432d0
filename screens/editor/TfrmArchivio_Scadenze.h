#pragma once

#include <QWidget>

// The card editor: the only screen that writes the archive.
class TfrmArchivio_Scadenze final : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmArchivio_Scadenze(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
};
