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

SIM_ARGS ?= --matches 200 --out sim-out
sim: release
	./build/release/src/app/arena-sim $(if $(ARGS),$(ARGS),$(SIM_ARGS))

server: build
	@if [ -x build/dev/server/srv/arena-server ]; then ./build/dev/server/srv/arena-server $(ARGS); \
	else echo "arena-server is not built yet"; exit 1; fi

bench: release
	cmake --build --preset release -j $(JOBS) --target benchmarks
	@for b in build/release/tools/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
