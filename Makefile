# Entry points for a newcomer: `make play` and `make test`.
BUILD ?= build/release
JOBS ?= $(shell nproc)

FUZZ_TIME ?= 30

# Arguments after `tapflight play` (e.g. PLAY_ARGS="Level1 --mute").
PLAY_ARGS ?=

.PHONY: play play-build test setup setup-play build debug asan bench check fuzz fuzz-smoke ci \
	clean web web-test web-serve package install format-check hygiene

setup:
	@scripts/setup

setup-play:
	@scripts/setup --play

# The game alone: the native packages only, the `tapflight` target only (no tests, benchmarks
# or content tools), then the menu in a window.
play-build: setup-play
	@cmake --preset release -DTF_TESTS=OFF -DTF_BENCH=OFF >/dev/null
	@cmake --build --preset release --target tapflight -j $(JOBS)

play: play-build
	@scripts/play $(PLAY_ARGS)

# Everything the tests need, and every target.
build: setup
	@cmake --preset release -DTF_TESTS=ON -DTF_BENCH=ON >/dev/null
	@cmake --build --preset release -j $(JOBS)

# Installs the game under PREFIX (default /usr/local): bin/tapflight, share/tapflight/, the
# desktop entry, the icon and the licences.
PREFIX ?= /usr/local
install: play-build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package: $(BUILD)/package/tapflight_VERSION_ARCH.deb.
package: play-build
	@command -v dpkg-shlibdeps >/dev/null && command -v file >/dev/null || \
	  { echo "package: dpkg-shlibdeps or file is missing: run scripts/setup" >&2; exit 1; }
	@cd $(BUILD) && cpack -G DEB -B package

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

# The tracked C/C++ sources as .clang-format has them, and no merge leftovers tracked.
format-check:
	@scripts/check-format

hygiene:
	@scripts/check-tracked

# What CI runs: the format and leftover checks, the tests, the tests under ASan+UBSan, and the
# fuzzers for a short while.
ci: hygiene format-check test asan fuzz-smoke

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
