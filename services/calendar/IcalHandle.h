#pragma once

#include <QByteArray>

#include <cstdlib>
#include <libical/ical.h>
#include <memory>

// Owners for what libical hands out: a component freed with its children, a string it allocated.
namespace Ical {

struct ComponentFree
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// The text of a component as libical writes it (UTF-8, CRLF line ends, long lines folded).
inline QByteArray text(icalcomponent* component)
{
    char* written = icalcomponent_as_ical_string_r(component);
    QByteArray bytes(written);
    std::free(written);
    return bytes;
}

} // namespace Ical
