#pragma once

#include "core/lists/SearchCriteria.h"

#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class Shape;

// The criteria page of the advanced search, panAvvio: ten fields, each with its label and a
// yellow frame that shows while the field has the focus; Enter goes on to the next field.
class CriteriaPage final : public QWidget
{
    Q_OBJECT

public:
    explicit CriteriaPage(QWidget* parent);

    // The criteria as typed, not trimmed.
    SearchCriteria criteria() const;
    void focusFirstField();

    QPushButton* btnCerca() const { return m_btnCerca; }
    QPushButton* btnAnnulla() const { return m_btnAnnulla; }
    QLabel* lblAttendere() const { return m_lblAttendere; }
    QLabel* lblConta() const { return m_lblConta; }

protected:
    // txtDataEnter ... txtNoteExit: the frame follows the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Criterion
    {
        QLineEdit* field;
        TScheda::Field cardField;
        Shape* frame;
    };
    std::vector<Criterion> m_criteria;
    QPushButton* m_btnCerca;
    QPushButton* m_btnAnnulla;
    QLabel* m_lblAttendere;
    QLabel* m_lblConta;
};
