# Entry points for a newcomer: `make play` and `make test`.
BUILD ?= build/release
JOBS ?= $(shell nproc)

.PHONY: play test setup build debug asan bench check clean web web-test web-serve

setup:
	@scripts/setup

build: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: build
	@scripts/play

test: build
	@ctest --preset release -j $(JOBS)
	@$(MAKE) --no-print-directory web-test

# The browser build (build/web/) and its tests in headless Chromium.
web: setup
	@JOBS=$(JOBS) scripts/build-web

web-test: web
	@cd web && node --test --test-reporter=spec test/*.test.mjs

# Serves build/web on this machine (LAN=1: on every interface, for a phone on the same Wi-Fi).
web-serve: web
	@node web/serve.mjs $(if $(LAN),--lan) $(if $(PORT),--port $(PORT))

asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

debug: setup
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

bench: build
	@for b in build/release/bench/bench_*; do $$b; done

check: build
	@build/release/tapflight check content

clean:
	rm -rf build
