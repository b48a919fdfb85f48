# Front door: make run [FILE=path] | make test | make bench | make install [PREFIX=/usr/local DESTDIR=] | make deb | make fuzz | make clean
SHELL := /bin/bash
JOBS ?= $(shell nproc)
CMAKE_GEN := -G Ninja

.PHONY: deps run test bench fuzz clean build-release build-test install deb

deps:
	@scripts/install-deps

build-release: deps
	@cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTAVRO_TESTS=OFF -DTAVRO_BENCH=ON >/dev/null
	@cmake --build build/release -j $(JOBS)

run: build-release
	./build/release/src/tavro32 $(if $(FILE),-- "$(FILE)")

build-test: deps
	@cmake -S . -B build/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DTAVRO_SANITIZE=ON -DTAVRO_TESTS=ON >/dev/null
	@cmake --build build/test -j $(JOBS)

test: build-test
	cd build/test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

PREFIX ?= /usr/local
install: deps
	@cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTAVRO_TESTS=OFF -DTAVRO_BENCH=ON -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build build/release -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install build/release

# A Debian package in build/deb, built with the compiler and linker flags Debian builds its own
# packages with (hardening included; no debug information, the package's program is stripped).
deb: deps
	@export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g; \
	  cmake -S . -B build/deb $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTAVRO_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
	    -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" >/dev/null
	@cmake --build build/deb -j $(JOBS)
	cd build/deb && cpack -G DEB
	@ls build/deb/*.deb

bench: build-release
	@scripts/install-deps --bench
	./build/release/bench/tavro32_bench
	scripts/bench-check-vs-tidy build/release/src/tavro32
	scripts/bench-open-vs-geany build/release/src/tavro32
	scripts/bench-keys-vs-geany build/release/src/tavro32
	scripts/bench-keys-live-load build/release/src/tavro32

fuzz: deps
	@cmake -S . -B build/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTAVRO_FUZZ=ON >/dev/null
	@cmake --build build/fuzz -j $(JOBS)
	mkdir -p build/fuzz/corpus && cp -n fuzz/corpus/* build/fuzz/corpus/
	./build/fuzz/fuzz/profile_fuzzer -max_total_time=$${FUZZ_SECONDS:-60} -max_len=4096 build/fuzz/corpus
	mkdir -p build/fuzz/corpus-frames build/fuzz/corpus-tagcheck
	cp -n fuzz/corpus-frames/* build/fuzz/corpus-frames/ && cp -n fuzz/corpus-tagcheck/* build/fuzz/corpus-tagcheck/
	./build/fuzz/fuzz/frames_fuzzer -max_total_time=$${FUZZ_SECONDS:-60} -max_len=600 build/fuzz/corpus-frames
	./build/fuzz/fuzz/tagcheck_fuzzer -max_total_time=$${FUZZ_SECONDS:-60} -max_len=4096 build/fuzz/corpus-tagcheck
	mkdir -p build/fuzz/corpus-journal && cp -n fuzz/corpus-journal/* build/fuzz/corpus-journal/
	./build/fuzz/fuzz/journal_fuzzer -max_total_time=$${FUZZ_SECONDS:-60} -max_len=4096 build/fuzz/corpus-journal
	mkdir -p build/fuzz/corpus-body build/fuzz/corpus-custom
	cp -n fuzz/corpus-body/* build/fuzz/corpus-body/ && cp -n fuzz/corpus-custom/* build/fuzz/corpus-custom/
	./build/fuzz/fuzz/body_tag_fuzzer -max_total_time=$${FUZZ_SECONDS:-60} -max_len=8192 build/fuzz/corpus-body
	./build/fuzz/fuzz/custom_list_fuzzer -max_total_time=$${FUZZ_SECONDS:-60} -max_len=8192 build/fuzz/corpus-custom

clean:
	rm -rf build
