#!/usr/bin/python3
"""The application's fonts, made from the system's at build time.

  fuentes.py texto EMOJI DESTINO FUENTE ESTILO [FUENTE ESTILO ...]
  fuentes.py iconos DESTINO FUENTE
  fuentes.py condensada DESTINO FUENTE ESTILO [FUENTE ESTILO ...]

"texto" writes each DejaVu Sans face FUENTE as DESTINO/TulmeraSans-<style>.ttf,
named "Tulmera Sans" in ESTILO, without the characters of the emoji blocks
that the colour font EMOJI draws: a font that has a character wins over
the fallbacks, and DejaVu Sans draws some emoji (the warning sign among
them) as faint outlines. The signs of running text the emoji font also
has stay with the text font: digits, "#", "*", the blank, "(c)", "(R)",
"TM", the plain arrows and the joiners.

"iconos" writes the icon font FUENTE as DESTINO/TulmeraIconos.ttf, named
"Tulmera Iconos": under its own name the system's other files of that
family (the same font as WOFF2) could be chosen by the font database.

"condensada" writes each DejaVu Sans Condensed face FUENTE as
DESTINO/TulmeraSansCondensed-<style>.ttf, named "Tulmera Sans Condensed"
in ESTILO, whole: the report cards draw with it, and under its own name
the program never takes a face of the machine's for it.

All keep the copyright and licence records (name IDs 0, 13 and 14) and
every other record but the names.
"""

import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# The blocks of the emoji font's characters that are left to it.
RANGOS_EMOJI = [
    (0x203C, 0x203C),  # double exclamation
    (0x2049, 0x2049),  # exclamation question
    (0x2139, 0x2139),  # information
    (0x2190, 0x21FF),  # arrows: the emoji ones only (the font has no plain arrow)
    (0x2300, 0x23FF),  # technical: watch, hourglass, media buttons
    (0x24C2, 0x24C2),  # circled M
    (0x25A0, 0x25FF),  # geometric shapes: small squares, play buttons
    (0x2600, 0x27BF),  # miscellaneous symbols and dingbats: sun, warning, check marks
    (0x2900, 0x297F),  # supplemental arrows: curved up and down
    (0x2B00, 0x2BFF),  # arrows and stars: left arrow, black square, star, circle
    (0x3030, 0x3030),  # wavy dash
    (0x303D, 0x303D),  # part alternation mark
    (0x3297, 0x3299),  # circled ideographs
    (0x1F000, 0x1FAFF),  # mahjong tiles and cards to symbols and pictographs extended-A
]

# The name records that carry the font's names, rewritten; the others
# (copyright, version, maker, licence) are kept as they are. The
# typographic family and style (16, 17) go: the font is one family.
NOMBRE_FAMILIA, NOMBRE_ESTILO, NOMBRE_UNICO, NOMBRE_COMPLETO, NOMBRE_POSTSCRIPT = 1, 2, 3, 4, 6
NOMBRES_TIPOGRAFICOS = (16, 17, 21, 22)


def caracteres(fuente):
    """Every character of the Unicode subtables of `fuente`'s cmap."""
    r = set()
    for tabla in fuente["cmap"].tables:
        if tabla.isUnicode():
            r.update(tabla.cmap)
    return r


def del_emoji(ruta):
    """The characters of the emoji blocks that the font at `ruta` draws."""
    emoji = TTFont(ruta, lazy=True)
    return {c for c in caracteres(emoji) if any(desde <= c <= hasta for desde, hasta in RANGOS_EMOJI)}


def renombrar(fuente, familia, estilo):
    """Gives `fuente` the names of `familia` in `estilo`."""
    completo = familia if estilo == "Regular" else familia + " " + estilo
    textos = {
        NOMBRE_FAMILIA: familia,
        NOMBRE_ESTILO: estilo,
        NOMBRE_UNICO: completo,
        NOMBRE_COMPLETO: completo,
        NOMBRE_POSTSCRIPT: familia.replace(" ", "") + "-" + estilo.replace(" ", ""),
    }
    tabla = fuente["name"]
    tabla.names = [r for r in tabla.names if r.nameID not in NOMBRES_TIPOGRAFICOS]
    plataformas = {(r.platformID, r.platEncID, r.langID) for r in tabla.names}
    for plataforma, codificacion, idioma in plataformas:
        for id_nombre, texto in textos.items():
            tabla.setName(texto, id_nombre, plataforma, codificacion, idioma)
    if tabla.getDebugName(NOMBRE_FAMILIA) != familia or tabla.getDebugName(0) is None:
        sys.exit("fuentes.py: the font's names could not be written")


def texto(emoji, destino, caras):
    quitar = del_emoji(emoji)
    if not quitar:
        sys.exit("fuentes.py: %s has no emoji" % emoji)
    opciones = subset.Options()
    # Everything but the characters left out: every layout feature, every
    # name, the hinting, the legacy kerning and character maps.
    opciones.layout_features = ["*"]
    opciones.name_IDs = ["*"]
    opciones.name_legacy = True
    opciones.name_languages = ["*"]
    opciones.notdef_outline = True
    opciones.glyph_names = True
    opciones.legacy_kern = True
    opciones.legacy_cmap = True
    opciones.symbol_cmap = True
    opciones.prune_unicode_ranges = False
    opciones.hinting_tables = ["*"]
    # FontForge's time stamp, which the subsetter does not know.
    opciones.drop_tables += ["FFTM"]
    for ruta, estilo in caras:
        fuente = TTFont(ruta, recalcTimestamp=False)
        subconjunto = subset.Subsetter(opciones)
        subconjunto.populate(unicodes=caracteres(fuente) - quitar)
        subconjunto.subset(fuente)
        renombrar(fuente, "Tulmera Sans", estilo)
        fuente.save(os.path.join(destino, "TulmeraSans-%s.ttf" % estilo.replace(" ", "")))


def copia(ruta, familia, estilo, salida):
    """Writes the font at `ruta` as it is, but for its names, to `salida`."""
    fuente = TTFont(ruta, recalcBBoxes=False, recalcTimestamp=False)
    renombrar(fuente, familia, estilo)
    fuente.save(salida)


def iconos(destino, ruta):
    copia(ruta, "Tulmera Iconos", "Regular", os.path.join(destino, "TulmeraIconos.ttf"))


def condensada(destino, caras):
    for ruta, estilo in caras:
        salida = os.path.join(destino, "TulmeraSansCondensed-%s.ttf" % estilo.replace(" ", ""))
        copia(ruta, "Tulmera Sans Condensed", estilo, salida)


def main(args):
    if len(args) >= 5 and args[0] == "texto" and len(args) % 2 == 1:
        texto(args[1], args[2], list(zip(args[3::2], args[4::2])))
    elif len(args) == 3 and args[0] == "iconos":
        iconos(args[1], args[2])
    elif len(args) >= 4 and args[0] == "condensada" and len(args) % 2 == 0:
        condensada(args[1], list(zip(args[2::2], args[3::2])))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
