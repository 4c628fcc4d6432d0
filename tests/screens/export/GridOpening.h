#pragma once

#include "screens/export/ExportGrid.h"
#include "screens/start/TfrmAvvio.h"
#include "tests/support/GuiSupport.h"

#include <QMetaType>
#include <QTest>

#include <functional>
#include <memory>
#include <type_traits>

// A grid as the start screen opens it: the day and month grids take its chosen date.
using Factory = std::function<ExportGrid*(TfrmAvvio* avvio)>;
Q_DECLARE_METATYPE(Factory)

template <class Screen> Factory factory()
{
    return [](TfrmAvvio* avvio) -> ExportGrid* {
        if constexpr (std::is_same_v<Screen, TfrmExpGiornaliere> ||
                      std::is_same_v<Screen, TfrmExpMensili>)
            return new Screen(avvio, avvio->chosenDate());
        else
            return new Screen(avvio);
    };
}

// The grid made and shown over the start screen; none, with the test's failure, where it does
// not appear.
inline std::unique_ptr<ExportGrid> openGrid(const Factory& make, TfrmAvvio* avvio)
{
    std::unique_ptr<ExportGrid> grid(make(avvio));
    grid->show();
    if (!QTest::qWaitForWindowExposed(grid.get())) {
        QTest::qFail("the grid did not appear", __FILE__, __LINE__);
        return nullptr;
    }
    // The rows come from a worker a moment later: the user waits for them.
    if (!QTest::qWaitFor([&] { return !reading(grid.get()); }))
        QTest::qFail("the rows did not come", __FILE__, __LINE__);
    return grid;
}
