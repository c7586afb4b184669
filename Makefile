# Thin wrapper over CMake.  `make` builds everything, `make test` builds and runs every test,
# `make demo` builds only the program and runs an example deck, `make bench` runs the
# micro-benchmarks and the whole-run ones (bench/*.sh: transport loop, slab step, electron
# histories), `make bench-geometry` counts the instructions per boundary crossing of the
# geometry step.  `make data` writes the installation data directory of the build ($(BUILD)/data,
# where a run without VRUPRO looks for its data files); build, test, demo and bench make it first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all setup configure data build test demo bench bench-geometry format format-check clean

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
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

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

# Instructions per boundary crossing of the geometry step (callgrind), with the profiles kept.
# Valgrind is installed here only (the tests do not need it).
bench-geometry:
	@scripts/setup valgrind
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DVORAN_BENCH=ON -DVORAN_TESTS=OFF -DVORAN_CHECKS=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS) --target voran_bench
	@bench/geometry_callgrind.sh $(BUILD)-bench/voran_bench $(BUILD)-bench/callgrind

format:
	@clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' 'bench/*.cpp')

format-check:
	@clang-format --dry-run --Werror $$(git ls-files 'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp')

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-outside
