#pragma once

#include <QString>

// The program's version, as the build names it ("1.0.0").
QString programVersion();
