# The two commands: `make run` and `make test`. Both install what is missing first: `make run`
# only what building and running the program needs, and builds only the program; `make test`
# everything the tests need, and builds and runs them all.
PRESET ?= release
BUILD := build/$(PRESET)

.PHONY: all build run run-window test test-debug package clean

all: build

run:
	@scripts/install-deps run
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) --target molveran
	@$(BUILD)/bin/molveran

run-window:
	@scripts/install-deps run
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) --target molveran-window
	@$(BUILD)/bin/molveran-window

build:
	@scripts/install-deps test
	@cmake --preset $(PRESET) -DMOLVERAN_TESTS=ON >/dev/null
	@cmake --build --preset $(PRESET)

test: build
	@ctest --preset $(PRESET)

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
