#pragma once

#include "core/help/HelpTopics.h"

#include <QList>
#include <QString>

// The key of each picture command, one table for the screens that take them, the help topics
// and the manual. A command that exists on several screens has the same key on each.
struct CommandShortcut
{
    QString command; // the control's name
    QString word;    // what the picture says, as a screen reader names the command
    QString key;     // in the portable form a key sequence reads ("Ctrl+Shift+P")
    QString shown;   // as the help and the hints print it ("Ctrl+Maiusc+P")
};

// The commands of the screens whose help is the given topic, in the order of their help text.
QList<CommandShortcut> commandShortcuts(HelpTopic screen);

// The small windows with picture commands and no help of their own.
enum class PlainWindow {
    Help,        // the help window: the manual's picture
    Information, // the information window: the support address
    Splash,      // the splash: the maker's web site
};
QList<CommandShortcut> commandShortcuts(PlainWindow window);

// "Ctrl+S Salva, Ctrl+N Nuovo, ...": the list a help paragraph ends with.
QString shortcutSentence(HelpTopic screen);
