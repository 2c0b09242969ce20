/*
 * Runs HTTP requests over one libcurl multi handle, driven by the caller's Poll. Send checks a
 * request, fills a Transfer and keeps it in _running until Finish takes it out. Poll first runs
 * the deferred actions, then moves transfers on, gathers finished and expired ones in a list, and
 * calls their completions last. Nothing here locks, so all calls belong on one thread.
 */
#include "platform/http/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

#include "platform/engine/Time.h"
#include "platform/http/Url.h"

namespace Http {

namespace {

// libcurl's own time-out, a backstop for the engine-clock one.
long BackstopMilliseconds(double timeoutSeconds) {
    // The default 30 s gives 90000 ms. A zero or negative time-out still gives 30000 ms, not 0,
    // which libcurl reads as no limit.
    double seconds = std::max(timeoutSeconds, 0.0) * 2.0 + 30.0;
    return static_cast<long>(seconds * 1000.0);
}

void InitGlobal() {
    static const bool initialised = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)initialised;
}

std::string TrimLine(std::string_view line) {
    // Header lines come with their line end, and a reply without a reason phrase can leave a blank
    // after the code: "HTTP/2 404 " becomes "HTTP/2 404".
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
        line.remove_suffix(1);
    }
    return std::string(line);
}

}  // namespace

// What one request needs while libcurl works on it. libcurl holds raw pointers to this object, its
// error buffer and the request body, so it must stay at one heap address until its easy handle has
// left the multi handle.
struct CurlHttpClient::Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest request;
    Completion onComplete;
    double startTime = 0;
    std::string body;
    std::string statusLine;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        // A body of exactly 4194304 bytes passes, one byte more fails. The flag lets ResponseOf
        // tell this from other write errors.
        if (self->body.size() + bytes > HttpClient::MaxResponseBytes) {
            self->tooLarge = true;
            return 0;  // makes libcurl stop with a write error
        }
        self->body.append(data, bytes);
        return bytes;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        std::string_view line(data, bytes);
        // Interim replies (100 Continue) come first; the last status line is the reply's.
        if (line.starts_with("HTTP/")) self->statusLine = TrimLine(line);
        return bytes;
    }
};

CurlHttpClient::CurlHttpClient() {
    InitGlobal();
    _multi = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    // Requests still running are dropped without their completions, unlike in AbortAll. Their
    // handles must leave the multi handle before the Transfers clean them up.
    for (auto& [id, transfer] : _running) {
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), transfer->easy);
    }
    _running.clear();
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

void CurlHttpClient::Defer(std::function<void()> action) {
    if (action) _deferred.push_back(std::move(action));
}

RequestId CurlHttpClient::Send(HttpRequest request, Completion onComplete) {
    RequestId id = ++_nextId;
    // Keeps its own copy of onComplete, since the original is moved into the Transfer below. Going
    // through Defer gives the caller the id before the completion runs.
    auto fail = [this, onComplete](std::string error) {
        Defer([onComplete, error = std::move(error)] {
            if (onComplete) onComplete(HttpResponse{0, {}, error});
        });
    };
    if (!IsWebAddress(request.url)) {
        fail("Unsupported address: " + WithoutQuery(request.url));
        return id;
    }
    if (request.method != "POST" && request.method != "GET") {
        fail("Unsupported method: " + request.method);
        return id;
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->request = std::move(request);
    transfer->onComplete = std::move(onComplete);
    transfer->startTime = Engine::Time::RealtimeSinceStartup();
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr) {
        fail("Unable to create a request");
        return id;
    }

    CURL* easy = transfer->easy;
    // Taken after the move into the Transfer: libcurl does not copy the POST body, so the pointer
    // set below has to point into the Transfer's own request.
    const HttpRequest& req = transfer->request;
    curl_easy_setopt(easy, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, BackstopMilliseconds(req.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(HttpClient::MaxResponseBytes));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (req.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, req.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    // An empty "Expect:" stops libcurl from waiting for 100 Continue on larger bodies.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    for (const auto& [name, value] : req.headers) {
        // A line break would begin another header and a colon would end the name early. Returning
        // here destroys the Transfer, which frees its handle and list.
        if (name.find_first_of(":\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
            fail("Invalid header: " + name);
            return id;
        }
        std::string line = name + ": " + value;
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    if (curl_multi_add_handle(static_cast<CURLM*>(_multi), easy) != CURLM_OK) {
        fail("Unable to start the request");
        return id;
    }
    _running.emplace(id, std::move(transfer));
    return id;
}

HttpResponse CurlHttpClient::ResponseOf(Transfer& transfer, int curlCode) {
    HttpResponse response;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    response.statusCode = status;
    // A transport failure drops any partial body but keeps a status that had arrived; an error
    // status further down keeps its body as well.
    if (curlCode != CURLE_OK) {
        if (transfer.tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED) {
            response.error = "Response body exceeds " + std::to_string(HttpClient::MaxResponseBytes) + " bytes";
        } else if (transfer.errorBuffer[0] != '\0') {
            response.error = transfer.errorBuffer;
        } else {
            response.error = curl_easy_strerror(static_cast<CURLcode>(curlCode));
        }
        return response;
    }
    response.body = std::move(transfer.body);
    if (status < 200 || status >= 300) {
        response.error = transfer.statusLine.empty() ? "HTTP/1.1 " + std::to_string(status) : transfer.statusLine;
    }
    return response;
}

void CurlHttpClient::Finish(Transfer& transfer, HttpResponse response,
                            std::vector<std::pair<Completion, HttpResponse>>& due) {
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), transfer.easy);
    // Moved out before the erase, which leaves the caller's reference dangling. The completion is
    // only queued in due, because it may call Send or Abort and so change _running while Poll
    // still walks it.
    Completion completion = std::move(transfer.onComplete);
    _running.erase(transfer.id);  // destroys the transfer
    if (completion) due.emplace_back(std::move(completion), std::move(response));
}

void CurlHttpClient::Poll() {
    if (!_deferred.empty()) {
        // Moved out first, so an action that defers another leaves it for the next Poll.
        auto deferred = std::move(_deferred);
        _deferred.clear();
        for (auto& action : deferred) action();
    }
    if (_running.empty()) return;

    std::vector<std::pair<Completion, HttpResponse>> due;
    int stillRunning = 0;
    curl_multi_perform(static_cast<CURLM*>(_multi), &stillRunning);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(_multi), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
        if (transfer == nullptr) continue;
        // The result is read before Finish, since removing the handle from the multi handle
        // invalidates the message.
        HttpResponse response = ResponseOf(*transfer, message->data.result);
        Finish(*transfer, std::move(response), due);
    }

    double now = Engine::Time::RealtimeSinceStartup();
    std::vector<Transfer*> expired;
    for (auto& [id, transfer] : _running) {
        // Replies finished above have already left _running, so one that completes in this Poll
        // wins over its time-out. Pointers are collected first because Finish erases from the map.
        if (now - transfer->startTime >= transfer->request.timeoutSeconds) expired.push_back(transfer.get());
    }
    for (Transfer* transfer : expired) {
        long status = 0;
        Finish(*transfer, HttpResponse{status, {}, kTimeoutError}, due);
    }

    for (auto& [completion, response] : due) completion(response);
}

void CurlHttpClient::Abort(RequestId id) {
    auto it = _running.find(id);
    if (it == _running.end()) return;
    std::vector<std::pair<Completion, HttpResponse>> due;
    Finish(*it->second, HttpResponse{0, {}, kAbortedError}, due);
    for (auto& [completion, response] : due) completion(response);
}

void CurlHttpClient::AbortAll() {
    std::vector<RequestId> ids;
    // The ids are copied because Abort erases entries and runs completions. A request sent by such
    // a completion is not in the copy and keeps running.
    for (const auto& [id, transfer] : _running) ids.push_back(id);
    for (RequestId id : ids) Abort(id);
}

}  // namespace Http
