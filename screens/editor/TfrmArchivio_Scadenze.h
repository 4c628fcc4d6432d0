#pragma once

#include "archive/TScheda.h"

#include <QWidget>

// The card editor: the only screen that writes the archive.
class TfrmArchivio_Scadenze final : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmArchivio_Scadenze(QWidget* parent = nullptr);

    // Show card N: the fields take the card's texts, the tick follows "S\u00EC" or "No", and the
    // number becomes N, so a later save replaces card N.
    void showCard(qint64 number, const TScheda& card);

protected:
    void closeEvent(QCloseEvent* event) override;
};
