# Front door. `make play` and `make test` work on a fresh Debian 12 machine.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: deps configure build play test sim server bench clean

deps:
	@tools/deps/install.sh

build: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

play: build
	./build/dev/src/app/arena $(ARGS)

test: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

sim: release
	@if [ -x build/release/src/app/arena-sim ]; then ./build/release/src/app/arena-sim $(ARGS); \
	else echo "arena-sim is not built yet"; exit 1; fi

server: build
	@if [ -x build/dev/server/srv/arena-server ]; then ./build/dev/server/srv/arena-server $(ARGS); \
	else echo "arena-server is not built yet"; exit 1; fi

bench: release
	cmake --build --preset release -j $(JOBS) --target benchmarks
	@for b in build/release/tools/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
