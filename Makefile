# TELVAROK Terminal: set-up, build, tests and benchmarks.
#   make run    build the terminal alone, then start it
#   make serve  build the page, then serve it to a plain browser at http://localhost:8765/
#   make test   build, then run every test layer (host, page, Chromium, real program)
#   make build  dist/index.html and build/telvarok-terminal
#   make bench  benchmarks, one figure a line
#   make deps   install missing Debian packages and npm packages

SHELL := /bin/bash
.SHELLFLAGS := -eu -o pipefail -c

APT_PACKAGES := build-essential cmake pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev \
  brotli nlohmann-json3-dev libcurl4-openssl-dev libsodium-dev libnotify-dev libgtest-dev minisign \
  webkit2gtk-driver xvfb xauth xdotool x11-utils openbox notification-daemon wmctrl chromium \
  dbus-daemon dbus-bin fonts-noto-color-emoji

BUILD_DIR := build
JOBS := $(shell nproc 2>/dev/null || echo 2)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: run serve test build bench deps deps-apt deps-npm page host terminal test-host test-page test-e2e test-desktop clean

run: deps terminal
	./$(BUILD_DIR)/telvarok-terminal

# The page alone on loopback (PORT=… for another port); the feed connects from localhost.
serve: page
	node page/serve.mjs

deps: deps-apt deps-npm

# Installs only what is missing, so a ready machine pays one dpkg query.
deps-apt:
	@missing=$$(for p in $(APT_PACKAGES); do dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if ! command -v node >/dev/null; then missing="$$missing nodejs npm"; fi; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update -qq; \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

node_modules/.package-lock.json: package.json package-lock.json
	npm ci --no-audit --no-fund
	@touch $@

deps-npm: node_modules/.package-lock.json

# The page is built again only when one of its inputs changed: a file of page/, the packages it
# bundles, the release in package.json, or a build setting from the environment (kept in a stamp
# that is rewritten only when a setting differs from the last build's).
PAGE_OUT := dist/index.html
PAGE_STAMP := dist/.page-settings
PAGE_SETTINGS := $(foreach v,TVK_SINOV_KOD TVK_DOMAIN TVK_DESK_VERSION TVK_MINIFY,$(v)=$($(v)))
ifneq ($(file <$(PAGE_STAMP)),$(PAGE_SETTINGS))
$(shell mkdir -p $(dir $(PAGE_STAMP)))
$(file >$(PAGE_STAMP),$(PAGE_SETTINGS))
endif

$(PAGE_OUT): $(shell find page -type f) package.json node_modules/.package-lock.json $(PAGE_STAMP)
	node page/build.mjs

page: $(PAGE_OUT)

# Configured once; the generated build files configure again by themselves when CMakeLists.txt
# changes, and the build compiles, embeds and links only what changed.
$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null

host: page deps-apt $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what the terminal needs: the program and the page it embeds; no test variant, host tests or
# benchmark tools.
terminal: page deps-apt $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS) --target telvarok-terminal

build: deps host

# The test layers, each runnable alone; `make test` builds once and runs them all. The Chromium
# layer runs as many test files at once as there are cores; the node layers end with their
# slowest files.
LAYERS := test-host test-page test-e2e test-desktop
FILE_TIMES := --test-reporter=spec --test-reporter-destination=stdout \
  --test-reporter=./tests/lib/file-times.mjs --test-reporter-destination=stdout
RUN_test-host := ctest --test-dir $(BUILD_DIR) --output-on-failure
RUN_test-page := node --test $(FILE_TIMES) tests/page
RUN_test-e2e := node --test --test-concurrency=$(JOBS) $(FILE_TIMES) tests/e2e
# A desktop test file ends once its tests have, whatever it left open.
RUN_test-desktop := node --test --test-concurrency=1 --test-force-exit $(FILE_TIMES) tests/desktop

# Runs one layer and prints its result and wall time at its end; a failure sets `status`, and the
# line is kept in `times` for the summary.
define run_layer
start=$$SECONDS; result=passed; \
$(RUN_$(1)) || { result=FAILED; status=1; }; \
line="=== $(1) $$result in $$((SECONDS - start)) s"; echo "$$line"; times+="$$line"$$'\n';
endef

$(LAYERS): build
	@status=0; times=; $(call run_layer,$@) exit $$status

# Every layer runs even when an earlier one fails; the run fails when any did.
test: build
	@status=0; times=; \
	$(foreach layer,$(LAYERS),echo "=== $(layer)"; $(call run_layer,$(layer))) \
	printf '=== layer times\n%s' "$$times"; \
	exit $$status

bench: build
	node bench/run.mjs

clean:
	rm -rf $(BUILD_DIR) dist
