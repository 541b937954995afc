# The two set-up commands: `make play` and `make test`.
JOBS ?= $(shell nproc)
BUILD := build/release

.PHONY: play test test-arm64 setup build bench clean

setup:
	@bash tools/setup.sh

build: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: build
	@bash tools/play.sh $(BUILD) $(ARGS)

test: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@ctest --preset release
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan

test-arm64: setup
	@bash tools/test-arm64.sh

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

clean:
	rm -rf build
