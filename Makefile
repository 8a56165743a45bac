# The two commands: `make run` and `make test`. Both install what is missing first: `make run`
# only what building and running the program needs, and builds only the program; `make test`
# everything the tests need, and builds and runs them all.
PRESET ?= release
BUILD := build/$(PRESET)

# Builds the targets of a preset (all of them when none is named), and says nothing where
# everything is up to date: ninja's "no work to do" would stand above the program at every start.
# $(call build-quietly,PRESET,TARGETS)
define build-quietly
cmake --build --preset $(1) $(if $(2),--target $(2)) -- -n | grep -qx 'ninja: no work to do.' || \
	cmake --build --preset $(1) $(if $(2),--target $(2))
endef

.PHONY: all build run run-window test test-debug web serve-web web-test-setup package clean

all: build

run:
	@scripts/install-deps run
	@cmake --preset $(PRESET) >/dev/null
	@$(call build-quietly,$(PRESET),molveran)
	@$(BUILD)/bin/molveran

run-window:
	@scripts/install-deps run
	@cmake --preset $(PRESET) >/dev/null
	@$(call build-quietly,$(PRESET),molveran-window)
	@$(BUILD)/bin/molveran-window

build:
	@scripts/install-deps test
	@cmake --preset $(PRESET) -DMOLVERAN_TESTS=ON >/dev/null
	@$(call build-quietly,$(PRESET))

# The browser build's tests skip where it is not built; here it is, so they may not.
test: build web-test-setup
	@MOLVERAN_WEB_TESTS=required ctest --preset $(PRESET)

# The program as a web page, compiled with Emscripten: build/web holds index.html, molveran.js
# and molveran.wasm, the page on where the designs hold with its map, a favicon, and each text
# file compressed beside itself (.br, .gz); it works from any static file host. Only the page is
# built: its tests are built by `make test` (web-test-setup).
web:
	@scripts/install-deps web
	@cmake --preset web >/dev/null
	@$(call build-quietly,web,molveran-web-page)

# Serves the page on this machine only, each file compressed where the browser takes it
# (scripts/serve-web); PORT=8001 for another port.
PORT ?= 8000
serve-web: web
	@scripts/serve-web build/web $(PORT)

# What the browser tests need beside the native build: the page with its number tests, and the
# npm packages that drive Chromium (installed again only when the lock file changed). Warnings
# are errors in the page as well where the preset makes them so (ci, ci-debug).
WEB_WERROR := $(if $(filter ci ci-debug,$(PRESET)),-DMOLVERAN_WERROR=ON)
web-test-setup: build
	@cmake --preset web $(WEB_WERROR) >/dev/null
	@$(call build-quietly,web)
	@[ tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ] || \
		npm ci --prefix tests/web --no-audit --no-fund

test-debug:
	@$(MAKE) --no-print-directory test PRESET=debug

# The Debian package, built in a tree of its own without the tests:
# build/package/molveran_<version>_amd64.deb
package:
	@scripts/install-deps package
	@cmake --preset package >/dev/null
	@cmake --build --preset package --target package

clean:
	rm -rf build
