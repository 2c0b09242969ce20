#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace GameBackend {

// The error record of every backend call, in the hosted backend's shape.
struct BackendError {
    int HttpCode = 0;
    std::string HttpStatus;
    // The hosted backend's error code (1123: service unavailable, made here for transport failures).
    int Error = 0;
    std::string ErrorMessage;
    std::optional<std::map<std::string, std::vector<std::string>>> ErrorDetails;
    std::string ApiEndpoint;
    JsonRecords::Json CustomData;
    std::optional<std::uint32_t> RetryAfterSeconds;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("HttpCode", &BackendError::HttpCode), Field("HttpStatus", &BackendError::HttpStatus),
                               Field("Error", &BackendError::Error), Field("ErrorMessage", &BackendError::ErrorMessage),
                               Field("ErrorDetails", &BackendError::ErrorDetails),
                               Field("ApiEndpoint", &BackendError::ApiEndpoint),
                               Field("CustomData", &BackendError::CustomData),
                               Field("RetryAfterSeconds", &BackendError::RetryAfterSeconds));
    }
};

}  // namespace GameBackend
