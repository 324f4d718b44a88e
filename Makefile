# Glasswright: the two commands are `make play` and `make test`; `make bench` measures.
.PHONY: play test bench fuzz deps

JOBS ?= $(shell nproc)
PLAY_ARGS ?=
FUZZ_SECONDS ?= 30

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

# Each libFuzzer target for FUZZ_SECONDS over its seed corpus; new inputs go to build/fuzz/corpus.
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target gw_fuzz_all
	@for t in content save remote settings; do \
		echo "== fuzz_$$t"; mkdir -p build/fuzz/corpus/$$t; \
		GW_SOURCE_DIR=$(CURDIR) build/fuzz/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
			build/fuzz/corpus/$$t fuzz/corpus/$$t || exit 1; \
	done
