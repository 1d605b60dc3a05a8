#include "fuente_texto.h"
#include "archivo_cache.h"

#include <QFile>
#include <QFontDatabase>
#include <QMap>
#include <QSet>
#include <QtEndian>
#include <cstring>
#include <optional>
#include <utility>

namespace {

const QString kFamiliaTexto = QStringLiteral("Tulmera Sans");
const QString kRutaTexto = QStringLiteral("/usr/share/fonts/truetype/dejavu");
const QString kRutaEmoji = QStringLiteral("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");

quint16 u16(const QByteArray &b, qsizetype i)
{
    return i >= 0 && i + 2 <= b.size() ? qFromBigEndian<quint16>(b.constData() + i) : 0;
}
quint32 u32(const QByteArray &b, qsizetype i)
{
    return i >= 0 && i + 4 <= b.size() ? qFromBigEndian<quint32>(b.constData() + i) : 0;
}
void poner16(QByteArray &b, quint16 v)
{
    char c[2];
    qToBigEndian(v, c);
    b.append(c, 2);
}
void poner32(QByteArray &b, quint32 v)
{
    char c[4];
    qToBigEndian(v, c);
    b.append(c, 4);
}

struct Tabla {
    QByteArray etiqueta;
    QByteArray datos;
};

// The tables of a TrueType file, in the order of its directory.
QList<Tabla> tablas(const QByteArray &f)
{
    QList<Tabla> r;
    const int n = u16(f, 4);
    for (int i = 0; i < n; ++i) {
        const qsizetype e = 12 + 16 * i;
        const quint32 inicio = u32(f, e + 8), largo = u32(f, e + 12);
        if (qsizetype(inicio) + qsizetype(largo) > f.size())
            return {};
        r.append({f.mid(e, 4), f.mid(inicio, largo)});
    }
    return r;
}

QByteArray tabla(const QList<Tabla> &ts, const char *etiqueta)
{
    for (const Tabla &t : ts)
        if (t.etiqueta == etiqueta)
            return t.datos;
    return {};
}

// Character to glyph, from the Unicode subtable of a cmap (format 12 when
// there is one, else format 4).
// The cmap table of an open font file, read alone: the colour emoji font is
// some ten megabytes of images, and only its character map is needed.
QByteArray cmapDeArchivo(QFile &f)
{
    const QByteArray cabeza = f.read(12);
    const int n = u16(cabeza, 4);
    const QByteArray directorio = f.read(16 * qsizetype(n));
    for (int i = 0; i < n; ++i) {
        const qsizetype e = 16 * i;
        if (directorio.mid(e, 4) != "cmap")
            continue;
        const quint32 inicio = u32(directorio, e + 8), largo = u32(directorio, e + 12);
        if (qint64(inicio) + qint64(largo) > f.size() || !f.seek(inicio))
            return {};
        return f.read(largo);
    }
    return {};
}

QMap<quint32, quint16> mapa(const QByteArray &cmap)
{
    QMap<quint32, quint16> m;
    qsizetype f4 = -1, f12 = -1;
    const int n = u16(cmap, 2);
    for (int i = 0; i < n; ++i) {
        const int plataforma = u16(cmap, 4 + 8 * i), codificacion = u16(cmap, 6 + 8 * i);
        const qsizetype o = u32(cmap, 8 + 8 * i);
        const int formato = u16(cmap, o);
        if (formato == 12 && (plataforma == 3 || plataforma == 0))
            f12 = o;
        else if (formato == 4 && ((plataforma == 3 && codificacion == 1) || plataforma == 0))
            f4 = o;
    }
    if (f12 >= 0) {
        const quint32 grupos = u32(cmap, f12 + 12);
        for (quint32 g = 0; g < grupos; ++g) {
            const qsizetype e = f12 + 16 + 12 * qsizetype(g);
            const quint32 desde = u32(cmap, e), hasta = u32(cmap, e + 4), glifo = u32(cmap, e + 8);
            for (quint32 c = desde; c <= hasta && c <= 0x10FFFF; ++c)
                m.insert(c, quint16(glifo + (c - desde)));
        }
        return m;
    }
    if (f4 < 0)
        return m;
    const int segmentos = u16(cmap, f4 + 6) / 2;
    const qsizetype finales = f4 + 14, iniciales = finales + 2 * segmentos + 2, deltas = iniciales + 2 * segmentos,
                    rangos = deltas + 2 * segmentos;
    for (int s = 0; s < segmentos; ++s) {
        const quint32 fin = u16(cmap, finales + 2 * s), ini = u16(cmap, iniciales + 2 * s);
        const quint16 delta = u16(cmap, deltas + 2 * s), rango = u16(cmap, rangos + 2 * s);
        for (quint32 c = ini; c <= fin && c < 0xFFFF; ++c) {
            quint16 g;
            if (rango == 0) {
                g = quint16(c + delta);
            } else {
                g = u16(cmap, rangos + 2 * s + rango + 2 * (c - ini));
                if (g != 0)
                    g = quint16(g + delta);
            }
            if (g != 0)
                m.insert(c, g);
        }
    }
    return m;
}

// A cmap with a format 4 subtable (the BMP) and a format 12 one (all).
// The largest power of two not above `n` and its exponent, as the binary
// search fields of a font's headers want them.
std::pair<int, int> potenciaDeDos(int n)
{
    int potencia = 1, exponente = 0;
    while (potencia * 2 <= n) {
        potencia *= 2;
        ++exponente;
    }
    return {potencia, exponente};
}

QByteArray cmapDe(const QMap<quint32, quint16> &m)
{
    struct Tramo {
        quint32 desde, hasta;
        quint16 glifo;
    };
    QList<Tramo> tramos;
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        if (!tramos.isEmpty() && tramos.last().hasta + 1 == it.key()
            && quint16(tramos.last().glifo + (it.key() - tramos.last().desde)) == it.value())
            tramos.last().hasta = it.key();
        else
            tramos.append({it.key(), it.key(), it.value()});
    }
    QList<Tramo> bmp;
    for (Tramo t : tramos) {
        if (t.desde >= 0xFFFF)
            break;
        t.hasta = qMin<quint32>(t.hasta, 0xFFFE);
        bmp.append(t);
    }
    bmp.append({0xFFFF, 0xFFFF, 0});
    QByteArray f4;
    const int n = int(bmp.size());
    const auto [potencia, exponente] = potenciaDeDos(n);
    poner16(f4, 4);
    poner16(f4, quint16(16 + 8 * n));
    poner16(f4, 0);
    poner16(f4, quint16(2 * n));
    poner16(f4, quint16(2 * potencia));
    poner16(f4, quint16(exponente));
    poner16(f4, quint16(2 * n - 2 * potencia));
    for (const Tramo &t : bmp)
        poner16(f4, quint16(t.hasta));
    poner16(f4, 0);
    for (const Tramo &t : bmp)
        poner16(f4, quint16(t.desde));
    for (const Tramo &t : bmp)
        poner16(f4, t.desde == 0xFFFF ? 1 : quint16(t.glifo - t.desde));
    for (int i = 0; i < n; ++i)
        poner16(f4, 0);
    QByteArray f12;
    poner16(f12, 12);
    poner16(f12, 0);
    poner32(f12, quint32(16 + 12 * tramos.size()));
    poner32(f12, 0);
    poner32(f12, quint32(tramos.size()));
    for (const Tramo &t : tramos) {
        poner32(f12, t.desde);
        poner32(f12, t.hasta);
        poner32(f12, t.glifo);
    }
    QByteArray c;
    poner16(c, 0);
    poner16(c, 2);
    poner16(c, 3);
    poner16(c, 1);
    poner32(c, 4 + 16);
    poner16(c, 3);
    poner16(c, 10);
    poner32(c, quint32(4 + 16 + f4.size()));
    return c + f4 + f12;
}

// A name table that calls the font `familia` in the style `estilo`.
QByteArray nombreDe(const QString &familia, const QString &estilo)
{
    const QString completo = estilo == QLatin1String("Regular") ? familia : familia + QLatin1Char(' ') + estilo;
    const QString postscript = QString(familia).remove(QLatin1Char(' ')) + QLatin1Char('-')
                               + QString(estilo).remove(QLatin1Char(' '));
    const QList<QPair<int, QString>> nombres{{1, familia}, {2, estilo}, {4, completo}, {6, postscript}};
    QByteArray registros, cadenas;
    int cuantos = 0;
    for (int plataforma : {1, 3})
        for (const auto &[id, texto] : nombres) {
            QByteArray bytes;
            if (plataforma == 1) {
                bytes = texto.toLatin1();
            } else {
                for (QChar ch : texto)
                    poner16(bytes, ch.unicode());
            }
            poner16(registros, quint16(plataforma));
            poner16(registros, plataforma == 1 ? 0 : 1);
            poner16(registros, plataforma == 1 ? 0 : 0x409);
            poner16(registros, quint16(id));
            poner16(registros, quint16(bytes.size()));
            poner16(registros, quint16(cadenas.size()));
            cadenas += bytes;
            ++cuantos;
        }
    QByteArray t;
    poner16(t, 0);
    poner16(t, quint16(cuantos));
    poner16(t, quint16(6 + 12 * cuantos));
    return t + registros + cadenas;
}

// The checksum of a table: its 32-bit words added up, the last one padded
// with zeros.
quint32 sumaDe(QByteArrayView d)
{
    quint32 suma = 0;
    const qsizetype enteras = d.size() / 4;
    for (qsizetype i = 0; i < enteras; ++i)
        suma += qFromBigEndian<quint32>(d.data() + 4 * i);
    if (d.size() % 4) {
        char resto[4] = {};
        std::memcpy(resto, d.data() + 4 * enteras, size_t(d.size() % 4));
        suma += qFromBigEndian<quint32>(resto);
    }
    return suma;
}

// Whether `f` is whole, as archivoDe() wrote it: every table inside the
// file, which ends where the last one does, and every table but the glyph
// outlines matching the checksum of its directory entry. The outlines are
// three quarters of the bytes, and reading them to check them would bring
// in the whole file at each start; a file is written in one step, so a
// copy cut short shows in its length.
bool integro(const QByteArray &f)
{
    const int n = u16(f, 4);
    if (n == 0 || f.size() < 12 + 16 * n)
        return false;
    qsizetype fin = 12 + 16 * n;
    for (int i = 0; i < n; ++i) {
        const qsizetype e = 12 + 16 * i;
        const qsizetype inicio = u32(f, e + 8), largo = u32(f, e + 12);
        if (inicio + largo > f.size())
            return false;
        fin = qMax(fin, (inicio + largo + 3) / 4 * 4);
        if (QByteArrayView(f).sliced(e, 4) != "glyf" && sumaDe(QByteArrayView(f).sliced(inicio, largo)) != u32(f, e + 4))
            return false;
    }
    return fin == f.size();
}

QByteArray archivoDe(const QList<Tabla> &ts, quint32 version)
{
    QByteArray r;
    const int n = int(ts.size());
    const auto [potencia, exponente] = potenciaDeDos(n);
    poner32(r, version);
    poner16(r, quint16(n));
    poner16(r, quint16(16 * potencia));
    poner16(r, quint16(exponente));
    poner16(r, quint16(16 * n - 16 * potencia));
    quint32 desplazamiento = quint32(12 + 16 * n);
    QByteArray cuerpo;
    for (const Tabla &t : ts) {
        r += t.etiqueta;
        poner32(r, sumaDe(t.datos));
        poner32(r, desplazamiento + quint32(cuerpo.size()));
        poner32(r, quint32(t.datos.size()));
        cuerpo += t.datos;
        while (cuerpo.size() % 4)
            cuerpo.append('\0');
    }
    return r + cuerpo;
}

// The characters the emoji font draws that are left to it (those of these
// ranges it has): every emoji. The signs of running text that it also
// draws stay with the text font: digits, "#", "*", the blank, "©", "®",
// "™" and the joiners.
constexpr std::pair<quint32, quint32> kRangosEmoji[] = {
    {0x203C, 0x203C},   // ‼
    {0x2049, 0x2049},   // ⁉
    {0x2139, 0x2139},   // ℹ
    {0x2190, 0x21FF},   // arrows: ↔ to ↙, ↩, ↪
    {0x2300, 0x23FF},   // technical: ⌚, ⌛, ⏩ to ⏺
    {0x24C2, 0x24C2},   // Ⓜ
    {0x25A0, 0x25FF},   // geometric shapes: ▪, ▫, ▶, ◀, ◻ to ◾
    {0x2600, 0x27BF},   // miscellaneous symbols and dingbats: ☀, ⚠, ✅, ❌
    {0x2900, 0x297F},   // supplemental arrows: ⤴, ⤵
    {0x2B00, 0x2BFF},   // arrows and stars: ⬅, ⬛, ⭐, ⭕
    {0x3030, 0x3030},   // 〰
    {0x303D, 0x303D},   // 〽
    {0x3297, 0x3299},   // ㊗, ㊙
    {0x1F000, 0x1FAFF}, // mahjong and cards to symbols and pictographs extended-A: 🀄, 😀, 🚀, 🟢, 🤔, 🫠
};

bool bloqueEmoji(quint32 c)
{
    for (const auto &[desde, hasta] : kRangosEmoji)
        if (c >= desde && c <= hasta)
            return true;
    return false;
}

// The symbols the emoji font draws itself, from its character map.
QSet<quint32> delEmoji(const QString &rutaEmoji)
{
    QFile emoji(rutaEmoji);
    QSet<quint32> r;
    if (emoji.open(QIODevice::ReadOnly)) {
        const QMap<quint32, quint16> m = mapa(cmapDeArchivo(emoji));
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            if (bloqueEmoji(it.key()))
                r.insert(it.key());
    }
    return r;
}

// Gives the font of the tables `ts` the names of `familia` in `estilo`;
// false when it has no name table.
bool renombrar(QList<Tabla> &ts, const QString &familia, const QString &estilo)
{
    for (Tabla &t : ts)
        if (t.etiqueta == "name") {
            t.datos = nombreDe(familia, estilo);
            return true;
        }
    return false;
}

// `fuente` without the characters of `quitar`, named `kFamiliaTexto` in
// `estilo`; empty when `fuente` does not read as a font.
QByteArray copiaSin(const QByteArray &fuente, const QSet<quint32> &quitar, const QString &estilo)
{
    QList<Tabla> ts = tablas(fuente);
    QMap<quint32, quint16> m = mapa(tabla(ts, "cmap"));
    if (m.isEmpty())
        return {};
    for (quint32 c : quitar)
        m.remove(c);
    for (Tabla &t : ts)
        if (t.etiqueta == "cmap")
            t.datos = cmapDe(m);
    renombrar(ts, kFamiliaTexto, estilo);
    return archivoDe(ts, u32(fuente, 0));
}

// Where the copy named `prefijo` of the sources and making of `clave` is
// kept in `cache`.
QString rutaCopia(const QString &cache, const QString &prefijo, const QString &clave)
{
    return cache + QLatin1Char('/') + prefijo + QLatin1Char('-') + clave + QStringLiteral(".ttf");
}

// Registers `datos` as a face of `familia`.
bool registrarCopia(const QByteArray &datos, const QString &familia)
{
    const int id = QFontDatabase::addApplicationFontFromData(datos);
    if (id < 0)
        return false;
    if (QFontDatabase::applicationFontFamilies(id).contains(familia))
        return true;
    QFontDatabase::removeApplicationFont(id);
    return false;
}

// Registers the copy of `familia` kept in `ruta` when it is whole. The file
// is mapped, not read: the font database keeps using the bytes, which the
// operating system brings in only as they are used (a replaced file stays
// mapped as it was).
bool registrarGuardada(const QString &ruta, const QString &familia)
{
    // Open for as long as the process runs.
    static auto *mapeadas = new QList<QFile *>();
    auto *f = new QFile(ruta);
    if (f->open(QIODevice::ReadOnly)) {
        const uchar *bytes = f->map(0, f->size());
        const QByteArray datos = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), bytes ? f->size() : 0);
        if (bytes && integro(datos) && registrarCopia(datos, familia)) {
            mapeadas->append(f);
            return true;
        }
    }
    delete f;
    return false;
}

QStringList g_familias;

} // namespace

FuenteTexto::Copia FuenteTexto::registrar(const QString &carpetaTexto, const QString &rutaEmoji, const QString &cache)
{
    // The version of the making below: a change to it makes every copy anew.
    const QString receta = QStringLiteral("copia 2");
    const QList<QPair<QString, QString>> caras{{QStringLiteral("DejaVuSans.ttf"), QStringLiteral("Regular")},
                                               {QStringLiteral("DejaVuSans-Bold.ttf"), QStringLiteral("Bold")},
                                               {QStringLiteral("DejaVuSans-Oblique.ttf"), QStringLiteral("Oblique")},
                                               {QStringLiteral("DejaVuSans-BoldOblique.ttf"),
                                                QStringLiteral("Bold Oblique")}};
    Copia r;
    if (!QFile::exists(rutaEmoji))
        return r;
    std::optional<QSet<quint32>> quitar;
    for (const auto &[nombre, estilo] : caras) {
        const QString fuente = carpetaTexto + QLatin1Char('/') + nombre;
        if (!QFile::exists(fuente))
            continue;
        // Named after the face, the sources and the making.
        const QString prefijo = QStringLiteral("TulmeraSans-") + QString(estilo).remove(QLatin1Char(' '));
        const QString ruta = rutaCopia(cache, prefijo, ArchivoCache::clave(receta, {fuente, rutaEmoji}));
        if (registrarGuardada(ruta, kFamiliaTexto)) {
            r.registrada = true;
            continue;
        }
        QFile f(fuente);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        if (!quitar) {
            quitar = delEmoji(rutaEmoji);
            if (quitar->isEmpty())
                return r;
        }
        const QByteArray copia = copiaSin(f.readAll(), *quitar, estilo);
        if (copia.isEmpty() || !registrarCopia(copia, kFamiliaTexto))
            continue;
        r.registrada = true;
        ++r.hechas;
        ArchivoCache::guardar(ruta, copia, prefijo + QStringLiteral("-*.ttf"));
    }
    return r;
}

QStringList FuenteTexto::familias()
{
    if (!g_familias.isEmpty())
        return g_familias;
    if (registrar(kRutaTexto, kRutaEmoji, ArchivoCache::carpeta()).registrada)
        g_familias = {kFamiliaTexto, QStringLiteral("Noto Color Emoji")};
    else
        g_familias = {QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(), QStringLiteral("Noto Color Emoji")};
    return g_familias;
}

bool FuenteTexto::registrarIconos(const QString &rutaIconos, const QString &familia, const QString &cache)
{
    const QString prefijo = QString(familia).remove(QLatin1Char(' '));
    const QString ruta = rutaCopia(cache, prefijo,
                                   ArchivoCache::clave(QStringLiteral("iconos 1 ") + familia, {rutaIconos}));
    if (registrarGuardada(ruta, familia))
        return true;
    QFile f(rutaIconos);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fuente = f.readAll();
    QList<Tabla> ts = tablas(fuente);
    const QByteArray copia = renombrar(ts, familia, QStringLiteral("Regular")) ? archivoDe(ts, u32(fuente, 0))
                                                                               : QByteArray();
    if (copia.isEmpty() || !registrarCopia(copia, familia))
        return false;
    ArchivoCache::guardar(ruta, copia, prefijo + QStringLiteral("-*.ttf"));
    return true;
}
