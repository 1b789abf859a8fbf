# Entry points: make run, make test, make bench.
# One job per core, but no more than memory allows: a sanitizer build's link takes about 2.5 GB.
JOBS ?= $(shell n=$$(nproc); m=$$(awk '/MemTotal/ {print int($$2 / 2600000)}' /proc/meminfo); \
          [ "$$m" -ge 1 ] 2>/dev/null || m=1; echo $$(( n < m ? n : m )))
# A level to play directly (arvelle --play) instead of the whole road; either one alone means the other is 1.
WORLD ?=
LEVEL ?=
# The data folder the road keeps; a new temporary one when empty.
DATA ?=
# The run's seed; any other is a different run (the hero may fall).
SEED ?= 3
FRAMES ?= 600
SCENE ?=
ARGS ?=
# Seeded runs per campaign level for make soak.
SEEDS ?= 40
# Seconds each fuzz target runs for make fuzz.
FUZZ_SECONDS ?= 60

.PHONY: deps configure-debug configure-release configure-tsan build-debug build-release run test tsan bench soak fuzz clean

deps:
	@scripts/install-deps

configure-debug: deps
	@cmake --preset debug > /dev/null

configure-release: deps
	@cmake --preset release > /dev/null

configure-tsan: deps
	@cmake --preset tsan > /dev/null

build-debug: configure-debug
	@cmake --build --preset debug -j $(JOBS)

build-release: configure-release
	@cmake --build --preset release -j $(JOBS)

# Plays the whole game headless on the virtual clock with the scripted player, from the start-up
# to the menu after a level; with WORLD or LEVEL set, plays that level directly after the start-up;
# with SCENE set, runs that scene for FRAMES frames instead.
# The build's progress lines are shown, its up-to-date and directory chatter is not.
run: configure-release
	@bash -o pipefail -c 'cmake --build --preset release -j $(JOBS) --target arvelle \
	  | { grep -v -E "Built target|(Entering|Leaving) directory" || true; }'
ifneq ($(SCENE),)
	@build/release/arvelle --scene $(SCENE) --frames $(FRAMES) $(ARGS)
else ifneq ($(WORLD)$(LEVEL),)
	@build/release/arvelle --play $(or $(WORLD),1) $(or $(LEVEL),1) --seed $(SEED) $(ARGS)
else ifneq ($(DATA),)
	@mkdir -p "$(DATA)" && build/release/arvelle --road --seed $(SEED) --data-dir "$(DATA)" $(ARGS)
else
	@d=$$(mktemp -d); build/release/arvelle --road --seed $(SEED) --data-dir "$$d" $(ARGS); rc=$$?; rm -rf "$$d"; exit $$rc
endif

# Builds with sanitizers and runs every test; long whole-run tests also run in the release build.
test: build-debug build-release
	@ctest --preset debug -j $(JOBS) -LE slow
	@ctest --preset release -j $(JOBS) -L slow --no-tests=ignore

# The tests that use threads (the services, the web request, the backend client and the
# ad-mediation SDK's callbacks), built and run with the thread sanitizer.
TSAN_TARGETS = services_tests platform_tests ads_analytics_tests
TSAN_TESTS = ServerTest|BackendClientTest|AdMobMediationTest|AdMobBannerTest
tsan: configure-tsan
	@cmake --build --preset tsan -j $(JOBS) --target $(TSAN_TARGETS)
	@ctest --preset tsan -j $(JOBS) -R '$(TSAN_TESTS)'

bench: build-release
	@for b in build/release/bench_*; do echo "== $$b"; $$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true || exit 1; done

# Plays SEEDS seeded runs of every campaign level on every core and prints the tally per level.
soak: build-release
	@scripts/soak $(SEEDS)

# Builds the fuzz targets with Clang and runs each for FUZZ_SECONDS (seeds from resources/).
fuzz: deps build-release
	@cmake --preset clang > /dev/null
	@cmake --build --preset clang -j $(JOBS) --target fuzz_targets
	@scripts/fuzz $(FUZZ_SECONDS)

clean:
	@rm -rf build
