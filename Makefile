# Thin driver: the real work is in CMake, npm and scripts/.
SHELL := /bin/bash
BUILD_DIR ?= build
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

.PHONY: deps build configure wasm frontend native run test bench fuzz clean

deps:
	@scripts/install-deps.sh

configure:
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# The guard module feeds the web documents, which the host embeds: keep this order.
build: configure
	@cmake --build $(BUILD_DIR) --target wasm -j $(JOBS)
	@cd frontend && npm run --silent build
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: deps build
	@scripts/run-studio.sh

test: deps build
	@scripts/run-tests.sh

bench: deps build
	@scripts/run-bench.sh

fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTALVEK_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) --target fuzzers -j $(JOBS)
	@scripts/run-fuzz.sh $(FUZZ_DIR)/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR) frontend/dist frontend/public/wasm/talvek_v_wasm.js frontend/public/wasm/talvek_v_wasm.wasm
