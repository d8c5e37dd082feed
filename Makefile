# Set-up, build and test on a Debian 12 machine. `make run` and `make test` install what is missing first.
PACKAGES := cmake g++ make pkg-config libsdl2-dev libx11-dev libvterm-dev libpng-dev zlib1g-dev \
            libavcodec-dev libavformat-dev libavutil-dev libswscale-dev \
            libmpfr-dev libgmp-dev libgtest-dev libgmock-dev libbenchmark-dev console-setup-linux \
            clang libclang-rt-14-dev clang-format-14 desktop-file-utils shared-mime-info appstream \
            bash-completion zsh dpkg-dev debhelper lintian libglib2.0-bin xvfb xdotool libxtst-dev \
            libxext-dev x11-apps openbox
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local
# The style is that of this one version: others format a few constructs differently.
CLANG_FORMAT := clang-format-14
FORMATTED = $(shell git ls-files --cached --others --exclude-standard \
                'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')

# The tests whose code runs on several threads (the worker pool, the renders on it, the posters
# in the background, the deep pictures, the explorer's abandoned views and the Julia preview),
# under ThreadSanitizer.
THREAD_TESTS := ^(WorkerPool|RenderPool|Poster|DeepRender|DeepFiles|DeepBands|DeepRows|JuliaPreview|Bursts)\.

# The Debian package goes into DEB_DIR: the .deb, its debug symbols, the source package and
# dpkg-buildpackage's records of the build.
DEB_DIR := out/deb
DEB_VERSION = $(shell dpkg-parsechangelog -S Version)
DEB_FILE = $(DEB_DIR)/ixoral_$(DEB_VERSION)_$(shell dpkg-architecture -q DEB_HOST_ARCH).deb

.PHONY: deps build run test test-fast test-sanitize test-thread fuzz format format-check bench install clean \
        deb lintian check-deb

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIXORAL_WERROR=ON
	cmake --build build -j $(JOBS)

# The program works in run/ (git ignores it), so the overview maps, the saved screens, the
# screenshots and the posters it makes gather there, not among the sources.
RUN_DIR := run

run: build
	mkdir -p $(RUN_DIR)
	cd $(RUN_DIR) && $(CURDIR)/build/ixoral

format-check: deps
	@echo "Checking the format of $(words $(FORMATTED)) files with $(CLANG_FORMAT)"
	@$(CLANG_FORMAT) --dry-run -Werror $(FORMATTED)

format: deps
	$(CLANG_FORMAT) -i $(FORMATTED)

test-fast: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIXORAL_SANITIZE=ON -DIXORAL_BUILD_BENCH=OFF
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

test-thread: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIXORAL_SANITIZE_THREAD=ON -DIXORAL_BUILD_BENCH=OFF
	cmake --build build-tsan -j $(JOBS) --target ixoral_tests
	cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest --output-on-failure -j $(JOBS) -R '$(THREAD_TESTS)'

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIXORAL_BUILD_FUZZ=ON -DIXORAL_BUILD_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS)
	@for f in build-fuzz/fuzz_*; do [ -x "$$f" ] || continue; \
	  echo "Replaying the $$(ls fuzz/seeds | wc -l) seeds through $$f"; \
	  log=build-fuzz/seeds-$$(basename $$f).log; \
	  $$f fuzz/seeds/* >$$log 2>&1 || { tail -n 40 $$log; exit 1; }; \
	  corpus=fuzz-corpus/$$(basename $$f); mkdir -p $$corpus; \
	  echo "Fuzzing $$f for $(FUZZ_SECONDS) s"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=4096 $$corpus fuzz/seeds || exit 1; done

test: format-check test-fast test-sanitize test-thread fuzz

bench: build
	./build/ixoral_bench

# Installs under PREFIX (default /usr/local); sudo only where the user may not write there.
install: build
	@dir=$(PREFIX); while [ ! -e "$$dir" ]; do dir=$$(dirname "$$dir"); done; \
	if [ -w "$$dir" ]; then cmake --install build --prefix "$(PREFIX)"; \
	else $(SUDO) cmake --install build --prefix "$(PREFIX)"; fi

# Built from a copy of the files git tracks (as they are in the work tree) in DEB_DIR, so that
# the source package holds the sources and nothing else of the checkout (no build folders, no
# pictures of a run, no new file not yet added), and dpkg-buildpackage writes its products
# beside the copy and nothing beside the checkout.
deb: deps
	rm -rf $(DEB_DIR)
	mkdir -p $(DEB_DIR)/build/ixoral-$(DEB_VERSION)
	git ls-files -z --cached | \
	  tar --null --files-from=- --ignore-failed-read -cf - | \
	  tar -xf - -C $(DEB_DIR)/build/ixoral-$(DEB_VERSION)
	cd $(DEB_DIR)/build && dpkg-source -b ixoral-$(DEB_VERSION)
	cd $(DEB_DIR)/build/ixoral-$(DEB_VERSION) && dpkg-buildpackage -us -uc -b
	mv $(DEB_DIR)/build/ixoral*_* $(DEB_DIR)/
	rm -rf $(DEB_DIR)/build
	@echo "Built $(DEB_FILE)"

# lintian on what `make deb` built, the source package and the binary ones: any error or warning
# fails; the informational and pedantic tags are shown.
lintian:
	@[ -e $(DEB_FILE) ] || { echo "No $(DEB_FILE): make deb builds it" >&2; exit 1; }
	lintian --fail-on error,warning --display-info --pedantic \
	  $(DEB_DIR)/ixoral_$(DEB_VERSION).dsc $(DEB_DIR)/ixoral_$(DEB_VERSION)_*.changes

# Installs the package with apt-get, tries it from /usr/bin and removes it again: it changes the
# system, so it is no part of `make test`.
check-deb:
	@[ -e $(DEB_FILE) ] || { echo "No $(DEB_FILE): make deb builds it" >&2; exit 1; }
	$(SUDO) bash tests/package/check_deb.sh $(DEB_FILE)

clean:
	rm -rf build build-sanitize build-tsan build-fuzz $(DEB_DIR)
