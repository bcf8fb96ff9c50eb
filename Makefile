# A thin door to scripts/: each target installs what is missing first.
.PHONY: run test fuzz build bench deps clean

run: deps
	scripts/run

test: deps
	scripts/test

# Each fuzz target for FUZZ_SECONDS seconds (default 300), FUZZ_JOBS at a time (default 2).
fuzz: deps
	scripts/fuzz

build: deps
	scripts/build release

bench:
	scripts/install-deps bench
	scripts/bench

deps:
	scripts/install-deps

clean:
	rm -rf build
