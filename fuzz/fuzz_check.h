#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the fuzzer on a broken invariant, so that it keeps the input. The
// text names the rule only: inputs and replies are never printed.
#define FUZZ_CHECK(condition, rule)                                                             \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", (rule), __FILE__, __LINE__); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (false)
