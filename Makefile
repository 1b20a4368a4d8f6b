# The two commands a newcomer needs: `make run` and `make test`. Each installs what is missing first.
.PHONY: all setup build native sanitize win32 win64 fuzzers test test-native test-sanitize test-fuzz test-windows test-32 run install dist bench soak fuzz screenshot format format-check clean

JOBS ?= $(shell nproc)
# Builds of one commit are the same wherever and whenever they are made: times come from it.
export SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
# A benchmark that fails fails `make bench`, even when its output goes through tee.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c

# Kolvix is a 32-bit program. A machine that cannot run 32-bit code (some virtual machines) runs
# its Windows tests on a 64-bit build of the same sources instead; the 32-bit file is still built
# and checked.
windows = $(shell tools/winerun can-run-32-bit && echo win32 || echo win64)

all: build

setup:
	@bash tools/setup.sh

native: setup
	@cmake --preset native >/dev/null
	@cmake --build --preset native -j $(JOBS)

sanitize: setup
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)

win32: setup
	@cmake --preset win32 >/dev/null
	@cmake --build --preset win32 -j $(JOBS)

win64: setup
	@cmake --preset win64 >/dev/null
	@cmake --build --preset win64 -j $(JOBS)

fuzzers: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

build: native win32

test: format-check test-native test-sanitize test-fuzz test-windows

# The conversion tests ran once per implementation; say which, and why one was skipped.
test-native: native
	ctest --preset native
	@for name in portable ssse3 avx avx512; do \
		why=$$(KOLVIX_IMPLEMENTATION=$$name build/native/cli/kolvix-convert --to arabic </dev/null 2>&1) \
			&& echo "implementation $$name: tested" \
			|| echo "implementation $$name: skipped: $${why#*=}"; \
	done

# The native tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: sanitize
	ctest --preset sanitize

test-fuzz: fuzzers
	ctest --preset fuzz

test-windows: setup
	@if [ $(windows) = win64 ]; then \
		echo "test: this machine cannot run 32-bit code; testing a 64-bit build of the same sources"; \
		cmake --preset win32 >/dev/null && \
		cmake --build --preset win32 -j $(JOBS) --target Kolvix kolvix-convert KolvixFix && \
		ctest --preset win32 -R program_file && $(MAKE) --no-print-directory win64; \
	else \
		$(MAKE) --no-print-directory win32; \
	fi
	ctest --preset $(windows)

# The shipped 32-bit programs themselves: as the suite above where 32-bit code runs, else a smoke
# set in an emulated machine (tools/vm32; its first build takes about a quarter of an hour).
test-32: setup
	@if [ $(windows) = win32 ]; then \
		$(MAKE) --no-print-directory win32 && ctest --preset win32; \
	else \
		cmake --preset win32 >/dev/null && \
		cmake --build --preset win32 -j $(JOBS) --target Kolvix kolvix-convert KolvixFix keymap_test \
			convert_test WindowTest e2e_test fix_test fixer_test kolvixctl KolvixBrokenLayout && \
		$(MAKE) --no-print-directory win64 && \
		tests/vm32_test.sh build/win32 build/win64; \
	fi

run: win32
	@$(MAKE) --no-print-directory $(windows)
	@bash tools/run-kolvix build/$(windows)

# The release: the Windows zip, the Debian package of kolvix-convert, their checksums.
dist: setup
	@cmake --preset native >/dev/null
	@cmake --build --preset native -j $(JOBS) --target kolvix-convert kolvix-convert-manual
	@cmake --preset win32 >/dev/null
	@cmake --build --preset win32 -j $(JOBS) --target Kolvix kolvix-convert KolvixFix
	@tools/make-dist

# kolvix-convert and its manual page under PREFIX.
PREFIX ?= /usr/local
install: native
	cmake --install build/native --prefix $(PREFIX)

# Every figure, then one table of them: figure, floor, ratio, goal and whether it is met.
bench: native win32
	@$(MAKE) --no-print-directory $(windows)
	build/native/bench/keymap_bench | tee build/bench.log
	python3 bench/convert_bench.py build/native/cli/kolvix-convert build/native/bench/convert --windows build/$(windows) | tee -a build/bench.log
	tools/bench-windows build/$(windows) | tee -a build/bench.log
	@if [ $(windows) = win64 ] && tools/vm32 ready; then \
		tools/bench-32 build/win32 | tee -a build/bench.log; \
	else \
		echo "bench: no emulated machine built (make test-32 builds it): no 32-bit figures"; \
	fi
	@echo; tools/bench-summary build/bench.log

# The soak at full length: ten thousand working cycles (about five minutes), SOAK_CYCLES to change.
SOAK_CYCLES ?= 10000
soak: win32
	@$(MAKE) --no-print-directory $(windows)
	KOLVIX_SOAK_CYCLES=$(SOAK_CYCLES) ctest --preset $(windows) -R 'Soak|session' -V

# Each fuzzer for FUZZ_SECONDS, keeping what it learns in build/fuzz/corpus.
FUZZ_SECONDS ?= 300
fuzz: fuzzers
	@for target in keymap layout words implementations stream; do \
		mkdir -p build/fuzz/corpus/$$target; \
		echo "fuzz: $$target for $(FUZZ_SECONDS) s"; \
		build/fuzz/fuzz/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=5 -rss_limit_mb=2048 \
			-print_final_stats=1 build/fuzz/corpus/$$target fuzz/seeds/$$target >build/fuzz/$$target.log 2>&1; \
		status=$$?; \
		grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)|ERROR|SUMMARY" build/fuzz/$$target.log; \
		[ $$status -eq 0 ] || { echo "fuzz: $$target failed, see build/fuzz/$$target.log"; exit 1; }; \
	done

# The pictures in the README: the window after converting a mistyped greeting, KolvixFix's menu.
screenshot: win32
	@$(MAKE) --no-print-directory $(windows)
	tools/screenshot build/$(windows) docs/kolvix.png 'hgsghl ugd;l'
	tools/screenshot-fix-menu build/$(windows) docs/kolvixfix-menu.png

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h' '*.inc')

# The tree as `make format` would leave it.
format-check: setup
	@clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h' '*.inc') && echo "format-check: clean"

clean:
	rm -rf build
