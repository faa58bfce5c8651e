# Thin wrapper: dependencies, configure, build, then run or test.
BUILD ?= build
JOBS ?= $(shell nproc)
# A Node.js fetched by scripts/install-deps (where the machine's own is too old) comes first.
export PATH := $(CURDIR)/.tools/node/bin:$(PATH)

.PHONY: all deps configure build run test clean
all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/quillory

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) dist
