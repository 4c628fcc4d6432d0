#include "services/caldav/DavListing.h"

#include <QUrl>
#include <QXmlStreamReader>

namespace {

const QString DavNs = QStringLiteral("DAV:");
const QString CalDavNs = QStringLiteral("urn:ietf:params:xml:ns:caldav");

QString withoutSlash(QString path)
{
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// "HTTP/1.1 404 Not Found" gives 404.
int statusOf(const QString& line)
{
    const QStringList parts = line.simplified().split(u' ');
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

} // namespace

DavListing DavListing::parse(const QByteArray& multistatus, const QString& collectionPath)
{
    DavListing listing;
    // An entity that would expand past the reader's limit is an XML error like any other.
    QXmlStreamReader xml(multistatus);
    const QString own = withoutSlash(collectionPath);
    Entry entry;
    int depth = 0;
    bool rootIsMultistatus = false;
    bool rootClosed = false;
    bool inResponse = false;
    bool inPropstat = false;
    bool inResourceType = false;
    bool outside = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const QStringView ns = xml.namespaceUri();
            const QStringView name = xml.name();
            if (depth == 1) {
                rootIsMultistatus = ns == DavNs && name == u"multistatus";
            } else if (!rootIsMultistatus) {
                continue;
            } else if (depth == 2 && ns == DavNs && name == u"sync-token") {
                listing.syncToken = xml.readElementText().trimmed();
                --depth;
            } else if (depth == 2 && ns == DavNs && name == u"response") {
                entry = Entry();
                outside = false;
                inResponse = true;
            } else if (!inResponse) {
                continue;
            } else if (ns == DavNs && name == u"href" && depth == 3) {
                const QString path =
                    withoutSlash(QUrl(xml.readElementText().trimmed()).path(QUrl::FullyDecoded));
                --depth;
                const qsizetype slash = path.lastIndexOf(u'/');
                entry.path = path;
                entry.name = path == own ? QString() : path.mid(slash + 1);
                // Only the collection and its own members count.
                outside =
                    path != own && (slash < 0 || path.left(slash) != own || entry.name.isEmpty());
            } else if (ns == DavNs && name == u"status" && depth == 3) {
                entry.status = statusOf(xml.readElementText());
                --depth;
            } else if (ns == DavNs && name == u"propstat") {
                inPropstat = true;
            } else if (inPropstat && ns == DavNs && name == u"getetag") {
                entry.etag = xml.readElementText().trimmed().toUtf8();
                --depth;
            } else if (inPropstat && ns == DavNs && name == u"resourcetype") {
                inResourceType = true;
            } else if (inResourceType && ns == CalDavNs && name == u"calendar") {
                entry.calendar = true;
            } else if (inPropstat && ns == CalDavNs && name == u"calendar-data") {
                entry.calendarData = xml.readElementText().toUtf8();
                --depth;
            }
        } else if (xml.isEndElement()) {
            const QStringView ns = xml.namespaceUri();
            const QStringView name = xml.name();
            if (depth == 1)
                rootClosed = true;
            else if (ns == DavNs && name == u"resourcetype")
                inResourceType = false;
            else if (ns == DavNs && name == u"propstat")
                inPropstat = false;
            else if (depth == 2 && inResponse && ns == DavNs && name == u"response") {
                if (!outside && !entry.path.isNull())
                    listing.entries.append(entry);
                inResponse = false;
            }
            --depth;
        }
    }
    listing.complete = !xml.hasError() && rootIsMultistatus && rootClosed;
    if (!listing.complete)
        listing.entries.clear();
    return listing;
}

const DavListing::Entry* DavListing::collection() const
{
    for (const Entry& entry : entries) {
        if (entry.name.isEmpty())
            return &entry;
    }
    return nullptr;
}
