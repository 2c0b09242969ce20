/*
 * Fetches title data as a map of texts, with either the player's entity token or the server
 * credential. Both entry points only choose path and headers; the shared Post builds the body,
 * sends it and reads the reply.
 */
#include "backend/TitleDataApi.h"

#include "backend/BackendSession.h"
#include "platform/http/Url.h"

namespace Marvane {

void TitleDataApi::GetTitleData(const std::optional<std::vector<std::string>>& keys, ResultCallback onResult,
                                BackendErrorCallback onError) {
    BackendHeaders headers;
    // Signed out, the request is still sent, just without the token header.
    if (BackendSession::IsSignedIn()) headers[BackendDirectAPI::ENTITY_TOKEN_HEADER] = BackendSession::EntityToken();
    Post(CLIENT_PATH, keys, std::move(headers), std::move(onResult), std::move(onError));
}

void TitleDataApi::GetServerTitleData(const std::optional<std::vector<std::string>>& keys, ResultCallback onResult,
                                      BackendErrorCallback onError) {
    BackendHeaders headers;
    GameBackend::GameBackendClient::AddServerCredential(headers);
    Post(SERVER_PATH, keys, std::move(headers), std::move(onResult), std::move(onError));
}

void TitleDataApi::Post(const char* path, const std::optional<std::vector<std::string>>& keys, BackendHeaders headers,
                        ResultCallback onResult, BackendErrorCallback onError) {
    JsonRecords::Json body = JsonRecords::Json::object();
    // No keys leaves "Keys" out of the body, while an empty list is sent as an empty array.
    if (keys) body["Keys"] = *keys;
    std::string address = GameBackend::GameBackendClient::AddressOf(path);
    std::string what = path;

    // The reader returns an error text for a malformed reply and nullopt once the result was
    // delivered.
    BackendDirectAPI::DataReader reader = [onResult](const JsonRecords::Json& data) -> std::optional<std::string> {
        TitleDataMap map;
        // Missing or null "Data" gives an empty map, and onResult still runs.
        const JsonRecords::Json* entries = data.is_object() ? JsonRecords::FindMember(data, "Data") : nullptr;
        if (entries != nullptr && !entries->is_null()) {
            // Returns before onResult, so a wrong shape never looks like an empty result.
            if (!entries->is_object()) return std::string("\"Data\" is not an object");
            // Entries are texts; anything else is kept as its JSON text for its reader to judge.
            for (auto it = entries->begin(); it != entries->end(); ++it) {
                // The text "abc" is stored without quotes; the number 5 becomes "5".
                map[it.key()] = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
            }
        }
        if (onResult) onResult(map);
        return std::nullopt;
    };
    BackendDirectAPI::SimplePostCall(
        address, body.dump(),
        [what, reader, onError](const std::string& reply) { BackendDirectAPI::ReadEnvelope(what, reply, reader, onError); },
        [onError](const std::string& error) {
            // Failures of the call itself arrive as plain text and are wrapped, so callers handle
            // one error type.
            if (onError) onError(BackendDirectAPI::MakeClientError(error));
        },
        headers);
}

}  // namespace Marvane
