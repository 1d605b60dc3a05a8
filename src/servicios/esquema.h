#pragma once
#include <QStringList>

namespace Esquema {
// The 32 CREATE TABLE statements in their order of creation.
const QStringList &sentenciasCreacion();
// The indexes on the columns the grade computations and the screens' loads
// filter by (CREATE INDEX IF NOT EXISTS): every open runs them, so that a
// file made before them gains them and its tables stay as they were.
const QStringList &sentenciasIndices();
inline constexpr int kVersion = 24;
} // namespace Esquema
