#include "widgets/Pictures.h"

#include <QHash>
#include <QSvgRenderer>

#include <memory>

namespace Pictures {

QSvgRenderer* renderer(const QString& name)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    auto& slot = cache[name];
    if (!slot) {
        slot = std::make_shared<QSvgRenderer>(QStringLiteral(":/pictures/") + name +
                                              QStringLiteral(".svg"));
        Q_ASSERT_X(slot->isValid(), "Pictures::renderer", qPrintable(name));
    }
    return slot.get();
}

} // namespace Pictures
