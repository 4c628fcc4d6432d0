#include "screens/help/HelpTopics.h"

HelpText helpText(HelpTopic topic)
{
    Q_UNUSED(topic);
    return HelpText();
}
