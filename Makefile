# Front door of the Vorn tools. `make` builds, `make run` opens vornedit on a
# bundled sample, `make test` builds and runs every test (default build, then
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer).

JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
WERROR  ?= OFF
BUILD   := build/default
ASAN    := build/asan
FUZZ    := build/fuzz
FUZZ_SECONDS ?= 20
DEBIAN_PACKAGES := g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev tmux clang

.PHONY: all build run test test-default test-asan fuzz fuzz-smoke bench deps package install clean

all: build

build:
	cmake --preset default -DVORN_WERROR=$(WERROR) >/dev/null
	cmake --build --preset default -j $(JOBS)

# The samples are copied to build/run first, so that saving there never
# changes the committed files.
run: build
	@mkdir -p build/run && cp -p samples/* build/run/
	@cd build/run && ../default/configurator/vornedit GERMAN.COM

test: test-default test-asan

test-default: build
	ctest --preset default -j $(JOBS)

test-asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

fuzz:
	@if command -v clang++ >/dev/null 2>&1; then \
	  cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j $(JOBS); \
	else \
	  echo "clang++ not found: the fuzz targets need clang (Debian package clang); skipped."; \
	fi

fuzz-smoke: fuzz
	@if command -v clang++ >/dev/null 2>&1; then \
	  for target in $(FUZZ)/fuzz/fuzz_*; do \
	    [ -x "$$target" ] || continue; \
	    name=$$(basename $$target); \
	    mkdir -p $(FUZZ)/corpus/$$name; \
	    echo "== $$name ($(FUZZ_SECONDS) s)"; \
	    $$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	      $(FUZZ)/corpus/$$name fuzz/corpus/$$name || exit 1; \
	  done; \
	fi

bench: build
	@for b in $(BUILD)/bench/bench_*; do \
	  [ -x "$$b" ] && { echo "== $$b"; $$b || exit 1; }; \
	done; true
	@for s in bench/*.sh; do \
	  [ -f "$$s" ] && { echo "== $$s"; sh $$s $(BUILD) || exit 1; }; \
	done; true

deps:
	@missing=""; for p in $(DEBIAN_PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; apt-get install -y $$missing; \
	else \
	  echo "all dependencies present"; \
	fi

package: build
	cd $(BUILD) && cpack -G DEB

install: build
	cmake --install $(BUILD)

clean:
	rm -rf build
