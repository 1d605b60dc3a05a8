#!/bin/sh
# Compares two folders of screenshots (make capturas) pixel by pixel with
# ImageMagick: prints, per picture, how many pixels differ, and writes a
# difference image (the differing pixels in red over the first picture)
# for each one that differs.
#
#   bench/capturas/comparar.sh ANTES DESPUES [DIFERENCIAS]
#
# DIFERENCIAS defaults to ./diferencias. Exit status 0 when every picture
# of both folders is there and matches exactly, 1 otherwise.
set -eu

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "uso: $0 ANTES DESPUES [DIFERENCIAS]" >&2
    exit 2
fi
antes=$1
despues=$2
diferencias=${3:-diferencias}
command -v compare >/dev/null || { echo "falta ImageMagick (compare)" >&2; exit 2; }
[ -d "$antes" ] || { echo "no existe $antes" >&2; exit 2; }
[ -d "$despues" ] || { echo "no existe $despues" >&2; exit 2; }

distintas=0
iguales=0
temporal=$(mktemp -d)
trap 'rm -rf "$temporal"' EXIT

for a in "$antes"/*.png; do
    [ -e "$a" ] || continue
    nombre=$(basename "$a")
    b=$despues/$nombre
    if [ ! -e "$b" ]; then
        printf '%-48s falta en %s\n' "$nombre" "$despues"
        distintas=$((distintas + 1))
        continue
    fi
    tamano_a=$(identify -format '%wx%h' "$a")
    tamano_b=$(identify -format '%wx%h' "$b")
    if [ "$tamano_a" != "$tamano_b" ]; then
        printf '%-48s tamaño distinto: %s / %s\n' "$nombre" "$tamano_a" "$tamano_b"
        distintas=$((distintas + 1))
        continue
    fi
    # compare writes the metric on standard error and exits 1 when the
    # pictures differ, 2 on a failure.
    estado=0
    pixeles=$(compare -metric AE "$a" "$b" "$temporal/$nombre" 2>&1) || estado=$?
    if [ "$estado" -gt 1 ]; then
        printf '%-48s error: %s\n' "$nombre" "$pixeles"
        distintas=$((distintas + 1))
        continue
    fi
    pixeles=${pixeles%% *}
    if [ "$pixeles" = 0 ]; then
        printf '%-48s 0\n' "$nombre"
        iguales=$((iguales + 1))
    else
        mkdir -p "$diferencias"
        mv "$temporal/$nombre" "$diferencias/$nombre"
        printf '%-48s %s  -> %s\n' "$nombre" "$pixeles" "$diferencias/$nombre"
        distintas=$((distintas + 1))
    fi
done
for b in "$despues"/*.png; do
    [ -e "$b" ] || continue
    nombre=$(basename "$b")
    if [ ! -e "$antes/$nombre" ]; then
        printf '%-48s falta en %s\n' "$nombre" "$antes"
        distintas=$((distintas + 1))
    fi
done

echo "$iguales iguales, $distintas distintas"
[ "$distintas" -eq 0 ]
