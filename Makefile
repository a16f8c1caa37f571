# Front door. `make play` and `make test` work on a fresh Debian 12 machine.
# JOBS: parallel build (and test) jobs, default every core (`make test JOBS=4`).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: deps deps-arm64 configure build play test arm64 test-arm64 sim server bench clean

deps:
	@tools/deps/install.sh

build: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

# Only the game and what it loads (its generated sounds and icons), not the tests.
play: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS) --target arena
	./build/dev/src/app/arena $(ARGS)

test: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# aarch64 cross build (a phone's CPU): every product and test, run under qemu-user.
# Needs its own packages (tools/deps/debian-packages-arm64.txt); `make test` does not.
deps-arm64: deps
	@tools/deps/install-arm64.sh

arm64: deps-arm64
	cmake --preset arm64
	cmake --build --preset arm64 -j $(JOBS)

ARM64_TESTS ?=
test-arm64: arm64
	ctest --preset arm64 -j $(JOBS) $(if $(ARM64_TESTS),-L '$(ARM64_TESTS)')

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

SIM_ARGS ?= --matches 200 --out sim-out
sim: release
	./build/release/src/app/arena-sim $(if $(ARGS),$(ARGS),$(SIM_ARGS))

server: build
	@if [ -x build/dev/server/srv/arena-server ]; then ./build/dev/server/srv/arena-server $(ARGS); \
	else echo "arena-server is not built yet"; exit 1; fi

# Fails when a benchmark fails; without a display the window benchmark is skipped, said so.
bench: release
	cmake --build --preset release -j $(JOBS) --target benchmarks
	tools/bench/run_all.sh build/release/tools/bench

clean:
	rm -rf build
