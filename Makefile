# Two commands for people; CMake does the work underneath.
#   make run   builds Stipendo and starts it
#   make test  installs what is missing, builds, and runs the whole suite
#   make package  builds the Debian package; its last line is the path of the .deb
BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run test bench fuzz sanitize package clean

all: build

deps:
	@scripts/install-deps

configure:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: deps build
	@exec $(BUILD)/stipendo

test: deps build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: deps
	@$(MAKE) --no-print-directory build BUILD=build-bench CMAKE_ARGS="-DCMAKE_BUILD_TYPE=Release"
	@build-bench/bench/stipendo_bench
	@build-bench/bench/calculate_bench
	@build-bench/bench/startup_bench
	@build-bench/bench/print_bench
	@build-bench/bench/command_line_bench
	@build-bench/bench/workbook_bench

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, built with clang.
sanitize: deps
	@cmake -S . -B build-sanitize -DCMAKE_CXX_COMPILER=clang++ -DSTIPENDO_SANITIZE=ON \
	  -DSTIPENDO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS) >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# Every fuzzer (amount texts, resource script, help file, pictures, command line) for
# FUZZ_SECONDS each, seeded with the program's own files.
FUZZERS = amount_fuzz resource_script_fuzz help_file_fuzz picture_fuzz command_line_fuzz
fuzz: deps
	@cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DSTIPENDO_FUZZ=ON \
	  -DSTIPENDO_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $(FUZZERS)
	@mkdir -p $(addprefix build-fuzz/corpus/,$(FUZZERS))
	@cp fuzz/seeds/amount/* build-fuzz/corpus/amount_fuzz/
	@cp res/stipendo.rc res/ids.h res/identity.h build-fuzz/corpus/resource_script_fuzz/
	@cp fuzz/seeds/command_line/* build-fuzz/corpus/command_line_fuzz/
	@cp res/stipendo.hlp build-fuzz/corpus/help_file_fuzz/
	@cp res/wagetitle.bmp res/stipendo.ico build-fuzz/corpus/picture_fuzz/
	@build-fuzz/fuzz/amount_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=64 build-fuzz/corpus/amount_fuzz
	@build-fuzz/fuzz/resource_script_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=8192 \
	  build-fuzz/corpus/resource_script_fuzz
	@build-fuzz/fuzz/help_file_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=16384 build-fuzz/corpus/help_file_fuzz
	@build-fuzz/fuzz/picture_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=16384 build-fuzz/corpus/picture_fuzz
	@build-fuzz/fuzz/command_line_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 build-fuzz/corpus/command_line_fuzz

# The Debian package, built by dpkg-buildpackage from a copy of the source tree (without .git
# or any build folder) in build-package/, where the .deb lands beside the copy.
PACKAGE_DIR = build-package
package: deps
	@rm -rf $(PACKAGE_DIR)
	@mkdir -p $(PACKAGE_DIR)/stipendo
	@tar -cf - --anchored --exclude=./.git --exclude='./build*' . | tar -xf - -C $(PACKAGE_DIR)/stipendo
	@cd $(PACKAGE_DIR)/stipendo && dpkg-buildpackage -b -us -uc -j$(JOBS) >../build.log 2>&1 \
	  || { tail -n 40 ../build.log; echo "make package: failed; the whole log is $(PACKAGE_DIR)/build.log" >&2; exit 1; }
	@cd $(PACKAGE_DIR)/stipendo && echo "$(abspath $(PACKAGE_DIR))/$$(dpkg-parsechangelog -S Source)_$$(dpkg-parsechangelog -S Version)_$$(dpkg-architecture -qDEB_HOST_ARCH).deb"

clean:
	@rm -rf build build-bench build-sanitize build-fuzz build-package
