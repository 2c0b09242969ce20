/*
 * Keeps the sessions of each region in a list held in memory and runs each callback before the
 * method returns, on the caller's own stack. Publish and Unpublish change the lists by region and
 * id, while List, FindByName and Count only read them.
 */
#include "platform/net/InProcessSessionDirectory.h"

#include <algorithm>

namespace Net {

void InProcessSessionDirectory::Publish(const SessionInfo& session, PublishDone done) {
    if (_failNext) {
        std::string error = *_failNext;
        // The error is taken out before the callback runs, so a Publish made from inside the
        // callback goes through normally.
        _failNext.reset();
        if (done) done(false, error);
        return;
    }
    auto& list = _regions[session.Region];
    auto it = std::find_if(list.begin(), list.end(), [&](const SessionInfo& s) { return s.Id == session.Id; });
    // A repeated id overwrites its entry in place and keeps its position, which decides the
    // session FindByName returns when names repeat.
    if (it != list.end()) {
        *it = session;
    } else {
        list.push_back(session);
    }
    if (done) done(true, {});
}

void InProcessSessionDirectory::Unpublish(const std::string& region, const std::string& sessionId, UnpublishDone done) {
    auto it = _regions.find(region);
    if (it != _regions.end()) std::erase_if(it->second, [&](const SessionInfo& s) { return s.Id == sessionId; });
    if (done) done();
}

void InProcessSessionDirectory::List(const std::string& region, ListDone done) {
    if (!done) return;
    if (_listFailing) {
        done(false, {});
        return;
    }
    auto it = _regions.find(region);
    // An unknown region is a success with an empty list, and looking it up with find adds no
    // entry.
    done(true, it == _regions.end() ? std::vector<SessionInfo>{} : it->second);
}

std::optional<SessionInfo> InProcessSessionDirectory::FindByName(const std::string& region,
                                                                 const std::string& name) const {
    auto it = _regions.find(region);
    if (it == _regions.end()) return std::nullopt;
    for (const SessionInfo& s : it->second) {
        if (s.HostName == name) return s;
    }
    return std::nullopt;
}

std::size_t InProcessSessionDirectory::Count(const std::string& region) const {
    auto it = _regions.find(region);
    return it == _regions.end() ? 0 : it->second.size();
}

}  // namespace Net
