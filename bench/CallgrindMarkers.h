#pragma once

// The steady windows the benchmarks hand to callgrind (run with --collect-atstart=no). Without
// valgrind's headers the markers do nothing and a run is an ordinary timed one.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#define RUNNING_ON_VALGRIND 0
#endif
