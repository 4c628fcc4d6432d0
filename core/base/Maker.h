#pragma once

#include <QString>

// The maker's two endpoints and notice: fixed values of the program.
namespace Maker {

inline QString name()
{
    return QStringLiteral("Quintavo");
}
inline QString webSite()
{
    return QStringLiteral("https://www.quintavo.example");
}
inline QString webHost()
{
    return QStringLiteral("www.quintavo.example");
}
inline QString supportEmail()
{
    return QStringLiteral("assistenza@quintavo.example");
}
inline QString rightsNotice()
{
    return QStringLiteral(u"\u00A9 Quintavo. Tutti i diritti riservati.");
}

} // namespace Maker
