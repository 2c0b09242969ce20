/*
 * Holds the support client in use and implements the desktop one, whose operations all end in
 * Record, which logs a warning and stores the call. Callers reach the client through Current.
 */
#include "platform/mobile/SupportService.h"

#include "platform/engine/Log.h"

namespace Mobile {

namespace {
// Built on first use, so it does not depend on the initialisation order of other statics.
std::shared_ptr<ISupportService>& Slot() {
    static std::shared_ptr<ISupportService> service = std::make_shared<DesktopSupportService>();
    return service;
}
}  // namespace

ISupportService& SupportService::Current() { return *Slot(); }

void SupportService::SetCurrent(std::shared_ptr<ISupportService> service) {
    // The slot gives up its share of the previous client, so a reference kept from Current may
    // dangle afterwards.
    Slot() = service ? std::move(service) : std::make_shared<DesktopSupportService>();
}

void DesktopSupportService::Record(std::string operation, std::string target, Config config) {
    // Only the operation's name: the configurations and identities carry the player's name and id.
    Engine::Debug::LogWarning("Support desk: " + operation + " is not available on this platform");
    // The strings are moved from here, so the warning that reads the operation must come first.
    _calls.push_back(Call{std::move(operation), std::move(target), std::move(config)});
}

void DesktopSupportService::Install(const std::string& platformId, const std::string& domain, const Config& config) {
    _domain = domain;
    Record("Install", platformId, config);
}
void DesktopSupportService::Login(const Config& identity) { Record("Login", {}, identity); }
// Stores an empty JSON object, since a default-constructed Config would be null.
void DesktopSupportService::Logout() { Record("Logout", {}, Config::object()); }
void DesktopSupportService::ShowConversation(const Config& config) { Record("ShowConversation", {}, config); }
void DesktopSupportService::ShowFAQs(const Config& config) { Record("ShowFAQs", {}, config); }
void DesktopSupportService::ShowFAQSection(const std::string& sectionId, const Config& config) {
    Record("ShowFAQSection", sectionId, config);
}
void DesktopSupportService::ShowSingleFAQ(const std::string& faqId, const Config& config) {
    Record("ShowSingleFAQ", faqId, config);
}

}  // namespace Mobile
