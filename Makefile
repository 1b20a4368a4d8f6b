# The two commands a newcomer needs: `make run` and `make test`. Each installs what is missing first.
.PHONY: all setup build native win32 test test-native test-win32 run bench screenshot format clean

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

build: native win32

test: test-native test-win32

test-native: native
	ctest --preset native

test-win32: win32
	ctest --preset win32

run: win32
	@bash tools/run-kolvix build/win32

bench: native
	build/native/bench/keymap_bench

# The picture in the README: the window after converting a mistyped greeting.
screenshot: win32
	tools/screenshot build/win32 docs/kolvix.png 'hgsghl ugd;l'

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
