# SPDX-License-Identifier: MIT
# Front door of the Vorn tools. `make` builds, `make run` opens vornedit on a
# bundled sample, `make test` builds and runs every test (default build, then
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, then
# the check of the Debian package where lintian is installed), `make check`
# the default build's tests alone. `make run` and `make test` first install
# the Debian packages they need that are missing, so that each is the one
# command a fresh machine needs.

JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
WERROR  ?= OFF
BUILD   := build/default
ASAN    := build/asan
FUZZ    := build/fuzz
PACKAGE := build/package
FUZZ_SECONDS ?= 20
FUZZ_FORK ?= $(JOBS)
# What running needs: the compiler and build tools, ncursesw, and nasm, which
# assembles the sample programs.
RUN_PACKAGES := g++ cmake make libncurses-dev nasm
# What the tests need besides: GoogleTest, Google Benchmark (built with the
# tests), tmux for the terminal tests, DOSBox for the DOS tests, and the
# package and man page checks' tools.
TEST_PACKAGES := $(RUN_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev tmux dosbox \
                 dpkg-dev lintian mandoc groff-base
# Everything: also clang for the fuzz targets and hexedit, the peer the
# start-up benchmark measures vornedit against.
DEBIAN_PACKAGES := $(TEST_PACKAGES) clang hexedit
# The tests' configure needs GoogleTest and Google Benchmark; the programs' does not.
WITH_TESTS := -DVORN_BUILD_TESTS=ON -DVORN_BUILD_BENCH=ON

# Whoever builds the package for a distribution: make package MAINTAINER="Name <address>"
MAINTAINER ?=

.PHONY: all build build-tests run run-deps test test-deps test-default test-asan test-package check fuzz \
        fuzz-smoke fuzz-long bench deps package package-check install clean

all: build

build:
	cmake --preset default -DVORN_WERROR=$(WERROR) >/dev/null
	cmake --build --preset default -j $(JOBS)

# The build with its tests, which then must be there.
build-tests:
	cmake --preset default -DVORN_WERROR=$(WERROR) $(WITH_TESTS) >/dev/null
	cmake --build --preset default -j $(JOBS)

# make run builds only what it runs: vornedit and the samples it opens,
# not the tests. The samples (built in $(BUILD)/samples) are copied to
# build/run first, so that saving there never changes them.
RUN_TARGETS := vornedit samples

run: run-deps
	cmake --preset default -DVORN_WERROR=$(WERROR) >/dev/null
	cmake --build --preset default -j $(JOBS) --target $(RUN_TARGETS)
	@mkdir -p build/run && cp -p $(BUILD)/samples/*.COM $(BUILD)/samples/*.TBL build/run/
	@cd build/run && ../default/configurator/vornedit GERMAN.COM

run-deps:
	@sh tools/deps.sh $(RUN_PACKAGES)

test-deps:
	@sh tools/deps.sh $(TEST_PACKAGES)

test: test-deps
	$(MAKE) --no-print-directory test-default test-asan test-package

# The default build's tests alone.
check: test-deps
	$(MAKE) --no-print-directory test-default

test-default: build-tests
	ctest --preset default -j $(JOBS)

test-asan:
	cmake --preset asan -DVORN_BUILD_TESTS=ON >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

test-package:
	@if command -v lintian >/dev/null 2>&1; then \
	  $(MAKE) --no-print-directory package-check; \
	else \
	  echo "lintian not found: the package check is skipped (make deps installs it)"; \
	fi

fuzz:
	@if command -v clang++ >/dev/null 2>&1; then \
	  cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j $(JOBS); \
	else \
	  echo "clang++ not found: the fuzz targets need clang (Debian package clang); skipped."; \
	fi

# Each target in turn, its corpus kept in build/fuzz/corpus and what it finds
# in build/fuzz/findings. fuzz-smoke runs one process per target;
# fuzz-long forks FUZZ_FORK processes (all cores by default).
FUZZ_RUN = for target in $(FUZZ)/fuzz/fuzz_*; do \
	    [ -x "$$target" ] || continue; \
	    name=$$(basename $$target); \
	    mkdir -p $(FUZZ)/corpus/$$name $(FUZZ)/findings; \
	    echo "== $$name ($(FUZZ_SECONDS) s)"; \
	    $$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -dict=fuzz/$$name.dict \
	      -artifact_prefix=$(FUZZ)/findings/$$name- $(FUZZ_FLAGS) \
	      $(FUZZ)/corpus/$$name fuzz/corpus/$$name || exit 1; \
	  done

fuzz-smoke: fuzz
	@if command -v clang++ >/dev/null 2>&1; then $(FUZZ_RUN); fi

fuzz-long: FUZZ_SECONDS = 600
fuzz-long: FUZZ_FLAGS = -fork=$(FUZZ_FORK)
fuzz-long: fuzz
	@if command -v clang++ >/dev/null 2>&1; then $(FUZZ_RUN); fi

bench: build-tests
	@for b in $(BUILD)/bench/bench_*; do \
	  [ -x "$$b" ] && { echo "== $$b"; $$b || exit 1; }; \
	done; true
	@for s in bench/*.sh; do \
	  [ -f "$$s" ] && { echo "== $$s"; sh $$s $(BUILD) || exit 1; }; \
	done; true

deps:
	@sh tools/deps.sh --say-present $(DEBIAN_PACKAGES)

# The package is built as Debian builds its packages: its own build tree, the
# compiler and linker flags of dpkg-buildflags with every hardening feature
# (bindnow included), no tests.
BUILDFLAGS = $(shell DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get $(1) 2>/dev/null)

package:
	@command -v dpkg-buildflags >/dev/null 2>&1 || \
	  echo "dpkg-buildflags not found (Debian package dpkg-dev): building without the Debian hardening flags"
	cmake --preset package -DVORN_WERROR=$(WERROR) \
	  -DCMAKE_CXX_FLAGS="$(call BUILDFLAGS,CPPFLAGS) $(call BUILDFLAGS,CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(call BUILDFLAGS,LDFLAGS)" \
	  $(if $(MAINTAINER),-DVORN_PACKAGE_MAINTAINER="$(MAINTAINER)") >/dev/null
	cmake --build --preset package -j $(JOBS)
	cd $(PACKAGE) && cpack -G DEB

# Builds the package, lints it, unpacks it and runs what it installs.
package-check: package
	sh packaging/check.sh $(PACKAGE)

install: build
	cmake --install $(BUILD)

clean:
	rm -rf build
