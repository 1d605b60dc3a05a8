#include "claves.h"
#include "errores.h"

#include <QByteArray>
#include <sodium.h>

namespace {
// About 0.1-0.2 s per hash on a current desktop (measured): a login stays quick
// while guessing stays costly.
constexpr unsigned long long kOperaciones = 3;
constexpr size_t kMemoria = 64u * 1024u * 1024u;

void iniciarSodium()
{
    static const bool listo = sodium_init() >= 0;
    if (!listo)
        throw ErrorPrograma(QStringLiteral("No se pudo iniciar la biblioteca criptográfica"));
}
} // namespace

QString Claves::hashear(const QString &password)
{
    iniciarSodium();
    const QByteArray clave = password.toUtf8();
    char salida[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(salida, clave.constData(), size_t(clave.size()), kOperaciones, kMemoria,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw ErrorPrograma(QStringLiteral("Memoria insuficiente para proteger la contraseña"));
    return QString::fromLatin1(salida);
}

bool Claves::esHash(const QString &almacenado) { return almacenado.startsWith(QLatin1String(kMarcador)); }

bool Claves::coincide(const QString &password, const QString &almacenado)
{
    iniciarSodium();
    const QByteArray clave = password.toUtf8();
    if (esHash(almacenado)) {
        const QByteArray h = almacenado.toLatin1();
        return crypto_pwhash_str_verify(h.constData(), clave.constData(), size_t(clave.size())) == 0;
    }
    // Plain text: compare digests so that the time does not depend on where
    // the texts differ, nor on their lengths.
    const QByteArray otro = almacenado.toUtf8();
    unsigned char a[crypto_generichash_BYTES], b[crypto_generichash_BYTES];
    crypto_generichash(a, sizeof a, reinterpret_cast<const unsigned char *>(clave.constData()), size_t(clave.size()),
                       nullptr, 0);
    crypto_generichash(b, sizeof b, reinterpret_cast<const unsigned char *>(otro.constData()), size_t(otro.size()),
                       nullptr, 0);
    return sodium_memcmp(a, b, sizeof a) == 0;
}
