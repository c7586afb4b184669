# Thin wrapper over CMake.  `make` builds everything, `make test` builds and runs every test but
# the long ones, `make test-long` runs those (a second build of the library by a user's project,
# each test program in one process in shuffled orders),
# `make demo` builds only the program and runs an example deck, `make bench` runs the
# micro-benchmarks and the whole-run ones (bench/*.sh: transport loop, slab step, electron
# histories, ion histories and ion-ion events, point-wise against group-wise neutrons),
# `make bench-geometry` counts the instructions
# per boundary crossing of the geometry step, `make sanitize` runs the whole suite built with
# the address and undefined-behaviour sanitizers.  `make data` writes the installation data
# directory of the build ($(BUILD)/data, where a run without VRUPRO looks for its data files);
# build, test, demo and bench make it first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all setup configure data build test test-long demo bench bench-geometry sanitize format format-check clean

all: build

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

data: setup
	@scripts/make_data $(BUILD)/data

build: configure data
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE long

test-long: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L long

# Only the data directory and the voran executable (its library): no test is compiled.
demo: configure data
	@cmake --build $(BUILD) -j $(JOBS) --target voran
	@scripts/demo $(BUILD)/voran examples/depth_dose/deck.inp

bench: setup
	@scripts/make_data $(BUILD)-bench/data
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DVORAN_BENCH=ON -DVORAN_TESTS=OFF -DVORAN_CHECKS=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS) --target voran_bench
	@$(BUILD)-bench/voran_bench
	@cmake --build $(BUILD)-bench -j $(JOBS) --target voran >/dev/null && bench/read_deck.sh $(BUILD)-bench/voran
	@bench/transport_run.sh $(BUILD)-bench/voran
	@bench/transport_run.sh $(BUILD)-bench/voran 1000 bench/transport_run_noscore.inp
	@bench/transport_run.sh $(BUILD)-bench/voran 1000 bench/transport_run_mesh.inp
	@bench/transport_run.sh $(BUILD)-bench/voran 1000 tests/decks/shower_photon_run/deck.inp
	@bench/slab_step.sh $(BUILD)-bench/voran
	@bench/electron_histories.sh $(BUILD)-bench/voran
	@bench/ion_histories.sh $(BUILD)-bench/voran
	@bench/pointwise_iron.sh $(BUILD)-bench/voran

# Instructions per boundary crossing of the geometry step (callgrind), with the profiles kept.
# Valgrind is installed here only (the tests do not need it).
bench-geometry:
	@scripts/setup valgrind
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DVORAN_BENCH=ON -DVORAN_TESTS=OFF -DVORAN_CHECKS=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS) --target voran_bench
	@bench/geometry_callgrind.sh $(BUILD)-bench/voran_bench $(BUILD)-bench/callgrind

# The whole suite in a tree built with the address and undefined-behaviour sanitizers
# ($(BUILD)-asan): a test fails on any sanitizer report.  -fno-ivopts: with the undefined-behaviour
# checks, GCC 12's induction-variable optimisation gives loops over the fields of a card wrong
# value ranges, so that a field read as an empty text or a loop ran past its array (GEOEND and
# LATTICE cards); the program's own build has no such checks and is not affected.
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-omit-frame-pointer -fno-ivopts
sanitize: setup
	@scripts/make_data $(BUILD)-asan/data
	@cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
	  -DVORAN_DISCOVERY_TIMEOUT=900 >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

format:
	@clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' 'bench/*.cpp')

# The files are checked in batches on every core; any file out of format fails the target.
format-check:
	@git ls-files -z 'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' | \
	  xargs -0 -n 40 -P $(JOBS) clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-outside $(BUILD)-asan $(BUILD)-asan-outside
