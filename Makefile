# The two commands: `make run` and `make test`. Both install what is missing first.
PRESET ?= release
BUILD := build/$(PRESET)

.PHONY: all deps configure build run run-window test test-debug clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: build
	@$(BUILD)/bin/molveran

run-window: build
	@$(BUILD)/bin/molveran-window

test: build
	@ctest --preset $(PRESET)

test-debug:
	@$(MAKE) --no-print-directory test PRESET=debug

clean:
	rm -rf build
