#!/usr/bin/env bash
# Start-up time: the application up to its first painted login window,
# against a bare Qt Widgets window that does the same, both as whole
# processes. Each run starts, shows its window, waits for the first paint
# and quits (TULMERA_SALIR_TRAS_PINTAR). The two run in turn, A B A B ...,
# after one warm-up each, and the ratio is taken pair by pair.
#
#   bench/arranque.sh [offscreen|xvfb|ambos] [RUNS]     (BUILD=build by default)
#
# Prints, in milliseconds, the median and min-max of the application, of the
# bare window and of their ratio. The cache folder and the working directory
# are fresh temporary ones (the warm-up creates the database, as a first
# start would).
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$raiz/build}
case $build in /*) ;; *) build=$raiz/$build ;; esac
plataforma=${1:-ambos}
vueltas=${2:-15}

mediana() { # the median (min-max) of the numbers on stdin, with $1 decimals
    sort -g | awk -v d="$1" '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        f = "%." d "f (%." d "f-%." d "f)"
        printf f, m, v[1], v[NR] }'
}

ms() { # wall time of one run of "$@", in milliseconds
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000)) | awk '{ printf "%.1f\n", $1 / 1000 }'
}

medir() { # $1: the platform's name to print
    local tmp app vacia i a b
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' RETURN
    export XDG_CACHE_HOME=$tmp/cache TULMERA_SALIR_TRAS_PINTAR=1
    app=$build/rovavad_dirov_tulmera
    vacia=$build/tulmera_ventana_vacia
    (cd "$tmp" && ms "$app" >/dev/null && ms "$vacia" >/dev/null)
    : >"$tmp/a"
    : >"$tmp/b"
    : >"$tmp/r"
    for ((i = 0; i < vueltas; i++)); do
        a=$(cd "$tmp" && ms "$app")
        b=$(cd "$tmp" && ms "$vacia")
        echo "$a" >>"$tmp/a"
        echo "$b" >>"$tmp/b"
        awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f\n", a / b }' >>"$tmp/r"
    done
    printf '%-10s aplicación %s ms   ventana vacía %s ms   razón %s   (%d pares)\n' "$1" \
        "$(mediana 1 <"$tmp/a")" "$(mediana 1 <"$tmp/b")" "$(mediana 2 <"$tmp/r")" "$vueltas"
}

if [ "$plataforma" = __xvfb ]; then
    export QT_QPA_PLATFORM=xcb
    medir xvfb
    exit
fi

cmake --build "$build" --target rovavad_dirov_tulmera tulmera_ventana_vacia >/dev/null

if [ "$plataforma" = offscreen ] || [ "$plataforma" = ambos ]; then
    QT_QPA_PLATFORM=offscreen medir offscreen
fi
if [ "$plataforma" = xvfb ] || [ "$plataforma" = ambos ]; then
    xvfb-run -a -s "-screen 0 1920x1080x24" "$0" __xvfb "$vueltas"
fi
