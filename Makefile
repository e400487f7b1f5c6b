# Entry points for a newcomer: `make play` and `make test`.
BUILD ?= build/release
JOBS ?= $(shell nproc)

.PHONY: play test setup build debug asan bench check clean

setup:
	@scripts/setup

build: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: build
	@scripts/play

test: build
	@ctest --preset release -j $(JOBS)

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
