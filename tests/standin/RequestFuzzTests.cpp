#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "RequestFuzz.h"
#include "support/FuzzRuns.h"

using namespace MarvaneTest;

namespace {

// The stand-in logs every request it refuses on standard error: thousands of lines here.
class QuietStandardError {
public:
    QuietStandardError() : _saved(::dup(2)) {
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 2);
            ::close(null);
        }
    }
    ~QuietStandardError() {
        if (_saved >= 0) {
            ::dup2(_saved, 2);
            ::close(_saved);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int _saved;
};

}  // namespace

// The inputs libFuzzer starts from (tests/standin/fuzz), run under the normal build against a
// stand-in in this process: random bytes behind every route, then each route's bodies cut short
// and mutated, with and without credentials.
TEST(StandinRequestFuzz, EveryRouteAnswersRandomAndMutatedBodiesWithoutAnException) {
    QuietStandardError quiet;
    StandinRequestFuzz fuzz;
    ASSERT_EQ(fuzz.Error(), "");
    auto seeds = StandinRequestFuzz::Seeds();
    ASSERT_EQ(seeds.size(), 4 * StandinRequestFuzz::RouteCount());
    FuzzRandomBytes(0x57A1u, 400, 200, [&](const std::uint8_t* data, std::size_t size) { fuzz.Fuzz(data, size); });
    FuzzMutatedSeeds(seeds, 0x57A2u, 8, 16, [&](const std::uint8_t* data, std::size_t size) { fuzz.Fuzz(data, size); });
}
