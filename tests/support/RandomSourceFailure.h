#pragma once

#include "platform/crypto/SecureRandom.h"

namespace MarvaneTest {

// The secure random source fails for as long as this lives.
class RandomSourceFailure {
public:
    RandomSourceFailure() { Crypto::SecureRandom::SimulateFailureForTests(true); }
    ~RandomSourceFailure() { Crypto::SecureRandom::SimulateFailureForTests(false); }
    RandomSourceFailure(const RandomSourceFailure&) = delete;
    RandomSourceFailure& operator=(const RandomSourceFailure&) = delete;
};

}  // namespace MarvaneTest
