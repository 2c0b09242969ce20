#pragma once

#include <string>

#include "platform/gamebackend/BackendError.h"
#include "platform/json/JsonRecord.h"

namespace Marvane {

// The error record of every backend call is the hosted-backend client's.
using BackendError = GameBackend::BackendError;

// The reply envelope of every backend function.
struct FunctionResponse {
    // 200 means success, anything else failure.
    int code = 0;
    std::string status;
    // The result on success, a BackendError on failure.
    JsonRecords::Json data;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("code", &FunctionResponse::code), Field("status", &FunctionResponse::status),
                               Field("data", &FunctionResponse::data));
    }
};

// The result of functions whose result the client does not read; every result record derives from it.
struct EmptyResult {
    static constexpr auto JsonMembers() { return std::make_tuple(); }
};

}  // namespace Marvane
