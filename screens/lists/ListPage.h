#pragma once

#include "core/lists/ListFind.h"
#include "widgets/LineListModel.h"

#include <QWidget>

#include <optional>

class LineListView;
class QLabel;
class QLineEdit;
class QPushButton;

// The page of a summary list, panContainer: banner, find box, the sorted lines, Chiudi and
// Stampa. The three summary lists show it alone; the advanced search shows its results on it.
class ListPage final : public QWidget
{
    Q_OBJECT

public:
    // banner: the picture with the screen's title; printTitle: the title of the list report.
    ListPage(const QString& banner, const QString& printTitle, QWidget* parent);

    // Replaces the lines, in the order of every sorted list.
    void setLines(CardLineStore lines);
    void clearLines();
    int lineCount() const;

    // The find starts afresh: an empty box and no text remembered.
    void resetFind();
    // An empty box with the keyboard focus.
    void focusFind();
    // Read with the find box as the keyboard reaches it: how many lines the list holds.
    void setFindDescription(const QString& told);

    // The line the user picked, or nullptr when none is selected.
    // The number of the card of the selected line.
    std::optional<qint64> selectedCard() const;

signals:
    void chiudiClicked();
    // A double click anywhere on the list, on a line or not.
    void listDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnTrovaClick();
    void btnStampaClick();

    QString m_printTitle;
    ListFind m_find;
    QLineEdit* m_txtTrova;
    QPushButton* m_btnTrova;
    LineListView* m_lstRecords;
};
