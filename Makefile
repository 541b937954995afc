# The set-up commands are ./play.sh and ./test.sh (they install make too); where make is
# installed, `make play` and `make test` do the same. Build output goes to build/logs/.
JOBS ?= $(shell nproc)
BUILD := build/release
LOGS := build/logs
STEP := bash tools/step.sh
TESTS_SUMMARY := --show 'tests passed|tests failed|Total Test time'
MAKEFLAGS += --no-print-directory

.PHONY: play test test-tsan test-arm64 setup configure game build bench clean

setup:
	@bash tools/setup.sh

configure: setup
	@$(STEP) $(LOGS)/configure-release.log "configure build/release" cmake --preset release

# The game, its time server and its asset pack: what play needs, no tests or benchmarks.
game: configure
	@$(STEP) $(LOGS)/build-game.log "build the game" cmake --build --preset release -j $(JOBS) --target velquor velquor-timed velquor_assets

build: configure
	@$(STEP) $(LOGS)/build-release.log "build build/release" cmake --build --preset release -j $(JOBS)

play: game
	@bash tools/play.sh $(BUILD) $(ARGS)

test: build
	@$(STEP) $(TESTS_SUMMARY) $(LOGS)/test-release.log "test build/release" ctest --preset release
	@$(STEP) $(LOGS)/configure-asan.log "configure build/asan" cmake --preset asan
	@$(STEP) $(LOGS)/build-asan.log "build build/asan (ASan+UBSan)" cmake --build --preset asan -j $(JOBS)
	@$(STEP) $(TESTS_SUMMARY) $(LOGS)/test-asan.log "test build/asan" ctest --preset asan
	@$(MAKE) test-tsan

# ThreadSanitizer over the tests that run threads (the tsan presets; suppressions in tests/tsan.supp).
test-tsan: setup
	@$(STEP) $(LOGS)/configure-tsan.log "configure build/tsan" cmake --preset tsan
	@$(STEP) $(LOGS)/build-tsan.log "build build/tsan (TSan)" cmake --build --preset tsan -j $(JOBS)
	@$(STEP) $(TESTS_SUMMARY) $(LOGS)/test-tsan.log "test build/tsan" ctest --preset tsan

test-arm64: setup
	@bash tools/test-arm64.sh

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

clean:
	rm -rf build

# The browser build (build/web); neither is part of `make test`.
.PHONY: web play-web test-web
web: game
	@JOBS=$(JOBS) bash tools/web/build.sh

play-web: web
	@bash tools/web/play-web.sh

test-web: web
	@bash tools/web/test-web.sh

.PHONY: fuzz
fuzz: setup
	@bash tools/fuzz.sh $(FUZZ_SECONDS)
