# The two commands of the README: `make run` and `make test`. Both install what
# is missing first, so they work on a fresh Debian 12 machine.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Most tests spend their time waiting on git and on the application's timers,
# so twice as many tests as cores keep the cores busy.
TEST_JOBS ?= $(shell echo $$(( 2 * $$(nproc) )))

.PHONY: deps configure build test run clean

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(TEST_JOBS) --timeout 300

run: build
	@if [ -x $(BUILD_DIR)/bin/orvane ]; then \
	  exec $(BUILD_DIR)/bin/orvane; \
	else \
	  $(BUILD_DIR)/bin/orvane-engine || true; \
	fi

clean:
	rm -rf $(BUILD_DIR)
