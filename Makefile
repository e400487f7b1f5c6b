# Entry points for a newcomer: `make play` and `make test`.
BUILD ?= build/release
JOBS ?= $(shell nproc)

FUZZ_TIME ?= 30

.PHONY: play test setup build debug asan bench check fuzz fuzz-smoke ci clean web web-test web-serve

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

# libFuzzer harnesses (clang, ASan+UBSan) of the scene, template, script, clip, preference and
# advertising-content readers; fuzz-smoke runs each for FUZZ_TIME seconds.
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

fuzz-smoke: fuzz
	@scripts/fuzz-smoke $(FUZZ_TIME)

# What CI runs: the tests, the tests under ASan+UBSan, and the fuzzers for a short while.
ci: test asan fuzz-smoke

debug: setup
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

# Every benchmark program (bench_render under xvfb-run when there is no display), then one
# table of each figure against its target (bench/targets.json); fails when one is missed or a
# benchmark fails. Results and logs: $(BUILD)/bench/results.
bench: build
	@scripts/bench-table --build $(BUILD)

check: build
	@build/release/tapflight check content

clean:
	rm -rf build
