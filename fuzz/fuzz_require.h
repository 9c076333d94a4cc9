#pragma once
// A broken invariant ends the run as a crash, so libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

namespace qev::fuzz {

inline void require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace qev::fuzz
