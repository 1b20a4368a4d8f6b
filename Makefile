# The two commands a newcomer needs: `make run` and `make test`. Each installs what is missing first.
.PHONY: all setup build native win32 fuzzers test test-native test-fuzz test-win32 run bench fuzz screenshot format clean

JOBS ?= $(shell nproc)

all: build

setup:
	@bash tools/setup.sh

native: setup
	@cmake --preset native >/dev/null
	@cmake --build --preset native -j $(JOBS)

win32: setup
	@cmake --preset win32 >/dev/null
	@cmake --build --preset win32 -j $(JOBS)

fuzzers: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

build: native win32

test: test-native test-fuzz test-win32

test-native: native
	ctest --preset native

test-fuzz: fuzzers
	ctest --preset fuzz

test-win32: win32
	ctest --preset win32

run: win32
	@bash tools/run-kolvix build/win32

bench: native win32
	build/native/bench/keymap_bench
	tools/bench-windows build/win32

# Each fuzzer for FUZZ_SECONDS, keeping what it learns in build/fuzz/corpus.
FUZZ_SECONDS ?= 300
fuzz: fuzzers
	@for target in keymap layout; do \
		mkdir -p build/fuzz/corpus/$$target; \
		echo "fuzz: $$target for $(FUZZ_SECONDS) s"; \
		build/fuzz/fuzz/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=5 -rss_limit_mb=2048 \
			-print_final_stats=1 build/fuzz/corpus/$$target fuzz/seeds/$$target >build/fuzz/$$target.log 2>&1; \
		status=$$?; \
		grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)|ERROR|SUMMARY" build/fuzz/$$target.log; \
		[ $$status -eq 0 ] || { echo "fuzz: $$target failed, see build/fuzz/$$target.log"; exit 1; }; \
	done

# The picture in the README: the window after converting a mistyped greeting.
screenshot: win32
	tools/screenshot build/win32 docs/kolvix.png 'hgsghl ugd;l'

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
