#pragma once
// The stored form of a teacher's password: Argon2id through libsodium, a
// fresh random salt each time. The text begins with "$argon2id$", the marker
// that names the function.

#include <QString>

namespace Claves {
inline constexpr const char *kMarcador = "$argon2id$";

QString hashear(const QString &password);
bool esHash(const QString &almacenado);
// Whether `password` (exactly as typed) matches the stored value: a hash is
// verified by the function; a value without the marker is plain text,
// compared in constant time.
bool coincide(const QString &password, const QString &almacenado);
} // namespace Claves
