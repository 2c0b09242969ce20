/*
 * Keeps requests in send order and completes one when a test supplies its response, by index or,
 * for an abort, by id. Complete is where a request ends, and the finished flag lets that happen
 * only once.
 */
#include "FakeHttpClient.h"

namespace MarvaneTest {

// Names must match in case. When a header was sent several times the last value is returned.
std::string FakeHttpClient::Sent::Header(const std::string& name, int* count) const {
    std::string value;
    int found = 0;
    for (const auto& [key, v] : request.headers) {
        if (key == name) {
            value = v;
            ++found;
        }
    }
    if (count) *count = found;
    return value;
}

Http::RequestId FakeHttpClient::Send(Http::HttpRequest request, Http::Completion onComplete) {
    Sent entry;
    entry.id = ++_nextId;
    entry.request = std::move(request);
    entry.completion = std::move(onComplete);
    sent.push_back(std::move(entry));
    return _nextId;
}

void FakeHttpClient::Abort(Http::RequestId id) {
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (sent[i].id == id && !sent[i].finished) {
            Complete(i, Http::HttpResponse{0, "", Http::kAbortedError});
            return;
        }
    }
}

void FakeHttpClient::Poll() {
    // The list is moved out first, so an action that defers another one adds it for the next Poll
    // and does not grow the vector being walked.
    auto deferred = std::move(_deferred);
    _deferred.clear();
    for (auto& action : deferred) action();
}

std::size_t FakeHttpClient::RunningCount() const {
    std::size_t running = 0;
    for (const auto& entry : sent) running += entry.finished ? 0 : 1;
    return running;
}

void FakeHttpClient::Complete(std::size_t index, const Http::HttpResponse& response) {
    Sent& entry = sent.at(index);
    if (entry.finished) return;
    entry.finished = true;
    // The callback may send a new request, which can reallocate sent and leave entry dangling. The
    // flag is therefore set and the completion copied before the call.
    Http::Completion completion = entry.completion;
    if (completion) completion(response);
}

// The code goes into the envelope only; ReplyBody keeps the HTTP status at 200, so a refusal still
// arrives as a completed transfer.
void FakeHttpClient::ReplyEnvelope(std::size_t index, int code, const nlohmann::json& data) {
    nlohmann::json envelope = {{"code", code}, {"status", code == 200 ? "OK" : "Error"}, {"data", data}};
    ReplyBody(index, envelope.dump());
}

}  // namespace MarvaneTest
