#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/net/SessionInfo.h"

namespace Net {

// Where hosts publish their sessions and clients list them, per region. Results may come later
// (a directory behind HTTP) or at once (the in-process one); callers handle both.
class ISessionDirectory {
public:
    using PublishDone = std::function<void(bool ok, const std::string& error)>;
    using ListDone = std::function<void(bool ok, const std::vector<SessionInfo>& sessions)>;
    // Runs once the directory has answered, whatever it answered (or could not be reached).
    using UnpublishDone = std::function<void()>;

    virtual ~ISessionDirectory() = default;
    // Adds the session to its region's list, or replaces the entry with the same id.
    virtual void Publish(const SessionInfo& session, PublishDone done) = 0;
    virtual void Unpublish(const std::string& region, const std::string& sessionId, UnpublishDone done = nullptr) = 0;
    // The region's sessions in the order they were first published.
    virtual void List(const std::string& region, ListDone done) = 0;
};

}  // namespace Net
