#pragma once

#include "core/archive/TScheda.h"
#include "services/calendar/CalendarImport.h"

#include <QObject>

class QWidget;
template <class Result> struct ArchiveAttempt;

// Importa calendario, for the card editor: the file chosen is read and weighed on a worker
// while the window takes no input; the user is told what it holds and asked; then its
// appointments are written on a worker as well, a long write behind a progress window whose
// "Annulla" stops it before the archive is touched, leaving nothing of it. The window draws
// itself throughout; at the end it is told what happened.
class CalendarImportFlow final : public QObject
{
    Q_OBJECT

public:
    // Up to so many appointments a write takes a moment and shows nothing but the window's
    // waiting; beyond, it shows how far it has got and offers "Annulla".
    static constexpr qsizetype QuietAppointments = 4096;

    explicit CalendarImportFlow(QWidget* window);

    // From the file chooser on; returns at once.
    void start();

signals:
    // The window takes input again, before anything is said: the focus goes back to it.
    void settled();
    // Cards were written: the first of them, with its number.
    void imported(qint64 first, const TScheda& card);

private:
    void planned(const CalendarImport::Plan& plan);
    void write(const CalendarImport::Plan& plan);
    void written(const ArchiveAttempt<CalendarImport::Written>& attempt);

    QWidget* m_window;
};
