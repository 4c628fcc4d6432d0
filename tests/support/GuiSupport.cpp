#include "tests/support/GuiSupport.h"

#include "widgets/DesktopOpener.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>

FakeMessageBoxes::FakeMessageBoxes()
{
    MessageBoxes::install(this);
}

FakeMessageBoxes::~FakeMessageBoxes()
{
    MessageBoxes::install(nullptr);
}

MessageAnswer FakeMessageBoxes::show(QWidget*, MessageKind kind, MessageButtons buttons,
                                     const QString& text)
{
    shown.append({kind, buttons, text});
    if (!m_actions.isEmpty())
        m_actions.takeFirst()();
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return buttons == MessageButtons::OkCancel || buttons == MessageButtons::Ok
               ? MessageAnswer::Ok
               : MessageAnswer::Yes;
}

QStringList FakeMessageBoxes::texts() const
{
    QStringList all;
    for (const Shown& box : shown)
        all.append(box.text);
    return all;
}

FakeAlertPlayer::FakeAlertPlayer()
{
    AlertPlayer::install(this);
}

FakeAlertPlayer::~FakeAlertPlayer()
{
    AlertPlayer::install(nullptr);
}

OpenedTargets::OpenedTargets()
{
    TMisc::setOpenerForTesting([this](const QString& target) {
        targets.append(target);
        return opens;
    });
}

OpenedTargets::~OpenedTargets()
{
    TMisc::setOpenerForTesting({});
}

bool isShown(const QObject* parent, const char* name, std::source_location where)
{
    const QWidget* widget = named<QWidget>(parent, name, where);
    return widget && widget->isVisible();
}

bool reading(const QWidget* screen)
{
    const QList<QWidget*> states = screen->findChildren<QWidget*>(QStringLiteral("lblLettura"));
    return std::any_of(states.cbegin(), states.cend(),
                       [](const QWidget* state) { return state->isVisible(); });
}

void paintAndSettle(QWidget* widget)
{
    widget->repaint();
    QCoreApplication::processEvents();
}

void whenModalShown(std::function<void(QWidget*)> action, int timeoutMs)
{
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QWidget* before = QApplication::activeModalWidget();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if ((modal && modal != before && modal->isVisible()) || clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            if (modal && modal != before) {
                const QPointer<QWidget> shown = modal;
                action(modal);
                if (QTest::currentTestFailed() && shown && shown->isVisible())
                    shown->close();
            }
        }
    });
    timer->start(10);
}

void closeAllWindows()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        widget->close();
    QApplication::processEvents();
}
