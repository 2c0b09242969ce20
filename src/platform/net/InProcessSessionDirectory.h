#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/ISessionDirectory.h"

namespace Net {

// A session directory inside the process, for tests and single-machine runs: every call
// completes at once.
class InProcessSessionDirectory final : public ISessionDirectory {
public:
    void Publish(const SessionInfo& session, PublishDone done) override;
    void Unpublish(const std::string& region, const std::string& sessionId, UnpublishDone done = nullptr) override;
    void List(const std::string& region, ListDone done) override;

    // The first session of the region with this name.
    std::optional<SessionInfo> FindByName(const std::string& region, const std::string& name) const;
    std::size_t Count(const std::string& region) const;
    // The next Publish fails with this error (tests of creation failure).
    void FailNextPublish(std::string error) { _failNext = std::move(error); }
    // Every List fails while set (tests of an unreachable directory).
    void SetListFailing(bool failing) { _listFailing = failing; }

private:
    std::map<std::string, std::vector<SessionInfo>> _regions;
    std::optional<std::string> _failNext;
    bool _listFailing = false;
};

}  // namespace Net
