#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/mobile/GameServices.h"

namespace Mobile {

// The customer-support service's client: installed once, told who the player is, and asked to
// show a conversation or help articles. Configurations and the identity are JSON objects whose
// keys the caller fixes. The calls are fire-and-forget: the client reports nothing back.
// Identities name a player to support staff: implementations never write them to a log.
class ISupportService {
public:
    using Config = nlohmann::json;
    virtual ~ISupportService() = default;

    virtual bool IsAvailable() const = 0;
    virtual void Install(const std::string& platformId, const std::string& domain, const Config& config) = 0;
    virtual void Login(const Config& identity) = 0;
    virtual void Logout() = 0;
    virtual void ShowConversation(const Config& config) = 0;
    virtual void ShowFAQs(const Config& config) = 0;
    virtual void ShowFAQSection(const std::string& sectionId, const Config& config) = 0;
    virtual void ShowSingleFAQ(const std::string& faqId, const Config& config) = 0;
};

// The desktop has no support client: every call answers "not available" with a warning that
// names only the operation, and is recorded in order for tests.
class DesktopSupportService : public ISupportService {
public:
    struct Call {
        // "Install", "Login", "Logout", "ShowConversation", "ShowFAQs", "ShowFAQSection", "ShowSingleFAQ".
        std::string operation;
        // The platform id, the section id or the article id; empty for the others.
        std::string target;
        Config config;
    };

    bool IsAvailable() const override { return false; }
    void Install(const std::string& platformId, const std::string& domain, const Config& config) override;
    void Login(const Config& identity) override;
    void Logout() override;
    void ShowConversation(const Config& config) override;
    void ShowFAQs(const Config& config) override;
    void ShowFAQSection(const std::string& sectionId, const Config& config) override;
    void ShowSingleFAQ(const std::string& faqId, const Config& config) override;

    const std::vector<Call>& Calls() const { return _calls; }
    // The domain passed to Install; empty before it.
    const std::string& Domain() const { return _domain; }

private:
    void Record(std::string operation, std::string target, Config config);
    std::vector<Call> _calls;
    std::string _domain;
};

// The support client in force: a desktop one unless a platform port or a test sets another.
class SupportService {
public:
    static ISupportService& Current();
    // None puts a fresh desktop client back.
    static void SetCurrent(std::shared_ptr<ISupportService> service);
    // True in debug builds: the client's own logging is never on in a release build.
    static constexpr bool LoggingAllowed() { return GameServices::DebugLoggingAllowed(); }
};

}  // namespace Mobile
