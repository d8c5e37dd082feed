# Set-up, build and test on a Debian 12 machine. `make run` and `make test` install what is missing first.
PACKAGES := cmake g++ make pkg-config libsdl2-dev libvterm-dev libpng-dev zlib1g-dev \
            libgtest-dev libgmock-dev libbenchmark-dev console-setup-linux clang libclang-rt-14-dev
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: deps build run test test-fast test-sanitize fuzz bench install clean

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

run: build
	./build/ixoral

test-fast: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIXORAL_SANITIZE=ON -DIXORAL_BUILD_BENCH=OFF
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIXORAL_BUILD_FUZZ=ON -DIXORAL_BUILD_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS)
	@for f in build-fuzz/fuzz_*; do [ -x "$$f" ] || continue; \
	  corpus=fuzz-corpus/$$(basename $$f); mkdir -p $$corpus; \
	  echo "Fuzzing $$f for $(FUZZ_SECONDS) s"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=4096 $$corpus fuzz/seeds || exit 1; done

test: test-fast test-sanitize fuzz

bench: build
	./build/ixoral_bench

install: build
	cmake --install build

clean:
	rm -rf build build-sanitize build-fuzz
