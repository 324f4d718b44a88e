# Glasswright: the two commands are `make play` and `make test`; `make bench` measures.
.PHONY: play test bench deps

JOBS ?= $(shell nproc)
PLAY_ARGS ?=

deps:
	@bash scripts/install-deps.sh

play: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target glasswright
	@bash scripts/play.sh $(PLAY_ARGS)

test: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan --output-on-failure

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/bench_*; do echo "== $$b"; "$$b" || exit 1; done
