#pragma once

#include <QString>
#include <QUrl>

// What stops a conversation with the calendar server, each with one plain Italian text.
enum class CalDavProblem {
    None,
    Unreachable, // no answer, or none in time: address, network or server down
    Tls,         // the certificate is not valid or not trusted: nothing is sent
    NoHttps,     // an https:// address where the server speaks plain HTTP
    Credentials, // user name or password refused
    NotCalendar, // the address is not a calendar collection
    Redirected,  // the server points to another address, which is not followed
    BadListing,  // the list of the calendar came cut short or does not read to its end
    TooLarge,    // the list of the calendar is larger than the program reads
    Refused,     // a request outside the calendar, never sent
    Server,      // any other refusal
};

// `target` is where a redirect points.
QString problemText(CalDavProblem problem, int httpStatus = 0, const QUrl& target = {});
