# Two commands do the whole set-up on a fresh Debian 12 machine:
#   make run    install what is missing, build the program alone and start it
#   make test   install what is missing, build everything and run every test
BUILD ?= build
# ON makes every compiler warning an error (.ci/run sets it); the build folder
# takes it on the next build even when it was configured before.
TULMERA_WERROR ?= OFF
PAQUETES = qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libsqlite3-dev sqlite3 \
  libxlsxwriter-dev libzip-dev libsodium-dev pkg-config ninja-build cmake g++ make \
  libbenchmark-dev fonts-noto-color-emoji fonts-symbola fonts-material-design-icons-iconfont \
  xvfb xauth poppler-utils qpdf python3-openpyxl imagemagick matchbox-window-manager clang-format \
  faketime libfontconfig-dev python3-fonttools fonts-dejavu-core \
  fonts-dejavu-extra
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps configure build programa run test bench bench-arranque capturas clean

deps:
	@faltan=$$(for p in $(PAQUETES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$faltan" ]; then \
	  echo "Instalando: $$faltan"; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$faltan; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DTULMERA_WERROR=$(TULMERA_WERROR)

configure: deps $(BUILD)/build.ninja
	@grep -qx 'TULMERA_WERROR:BOOL=$(TULMERA_WERROR)' $(BUILD)/CMakeCache.txt \
	  || cmake -S . -B $(BUILD) -DTULMERA_WERROR=$(TULMERA_WERROR)

build: configure
	cmake --build $(BUILD)

# The program alone: not the tests, the benchmarks or the screenshot program.
programa: configure
	cmake --build $(BUILD) --target rovavad_dirov_tulmera

run: programa
	./$(BUILD)/rovavad_dirov_tulmera

test: build
	cd $(BUILD) && ctest --output-on-failure -j2

bench: configure
	cmake --build $(BUILD) --target tulmera_bench
	./$(BUILD)/tulmera_bench

# Start-up to the first painted login window against a bare Qt window.
bench-arranque: deps $(BUILD)/build.ninja
	BUILD=$(BUILD) bench/arranque.sh

# Screenshots of every screen on the synthetic grade book into DESTINO, on a
# fixed day (a Thursday of the third period, lessons in the register) so that
# the screens that show "today" show the same one; bench/capturas/comparar.sh
# compares two such folders.
CAPTURAS_FECHA ?= 2026-10-15 09:00:00
capturas: configure
	@[ -n "$(DESTINO)" ] || { echo "uso: make capturas DESTINO=carpeta"; exit 2; }
	cmake --build $(BUILD) --target tulmera_capturas
	TZ=UTC LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen faketime '$(CAPTURAS_FECHA)' ./$(BUILD)/tulmera_capturas '$(DESTINO)'

clean:
	rm -rf $(BUILD)
