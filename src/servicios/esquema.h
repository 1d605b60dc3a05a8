#pragma once
#include <QStringList>

namespace esquema {
// The 32 CREATE TABLE statements in their order of creation.
const QStringList &sentenciasCreacion();
inline constexpr int kVersion = 24;
} // namespace esquema
