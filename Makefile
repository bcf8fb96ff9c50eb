# A thin door to scripts/: each target installs what is missing first.
.PHONY: run test build bench deps clean

run: deps
	scripts/run

test: deps
	scripts/test

build: deps
	scripts/build release

bench:
	scripts/install-deps bench
	scripts/bench

deps:
	scripts/install-deps

clean:
	rm -rf build
