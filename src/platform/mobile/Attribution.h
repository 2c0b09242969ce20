#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Mobile {

// The attribution service's standard event types the game can send.
enum class AttributionStandardEvent { Purchase = 0 };
// Its currency codes; None leaves the event without one.
enum class AttributionCurrency { None = 0, USD = 1, EUR = 2 };

// One event as the attribution service takes it: a standard type or a custom name, the
// optional commerce fields, and text pairs in the order they were added.
class AttributionEvent {
public:
    static AttributionEvent Standard(AttributionStandardEvent type);
    static AttributionEvent Custom(std::string name);

    const std::string& Name() const { return _name; }
    bool IsStandard() const { return _standard; }
    void SetDescription(std::string value) { _description = std::move(value); }
    void SetAffiliation(std::string value) { _affiliation = std::move(value); }
    void SetCoupon(std::string value) { _coupon = std::move(value); }
    void SetCurrency(AttributionCurrency value) { _currency = value; }
    void SetTax(float value) { _tax = value; }
    void SetRevenue(float value) { _revenue = value; }
    void SetShipping(float value) { _shipping = value; }
    void SetSearchQuery(std::string value) { _searchQuery = std::move(value); }
    void AddCustomData(std::string key, std::string value) { _customData.emplace_back(std::move(key), std::move(value)); }
    const std::vector<std::pair<std::string, std::string>>& CustomData() const { return _customData; }
    // {"name", "standard", then each field that is set, "customData": {key: value}} on one line.
    std::string ToJson() const;

private:
    std::string _name;
    bool _standard = false;
    std::string _description, _affiliation, _coupon, _searchQuery;
    AttributionCurrency _currency = AttributionCurrency::None;
    float _tax = 0, _revenue = 0, _shipping = 0;
    std::vector<std::pair<std::string, std::string>> _customData;
};

// The attribution service's client: a session started once with a callback (the referring link,
// its properties and an error text, empty on success), the identity, and the events.
class IAttributionService {
public:
    using SessionCallback = std::function<void(const std::string& link, const std::map<std::string, std::string>& properties,
                                               const std::string& error)>;
    virtual ~IAttributionService() = default;
    virtual void StartSession(SessionCallback onStarted) = 0;
    virtual void SetIdentity(const std::string& identity) = 0;
    virtual void Logout() = 0;
    virtual void Send(const AttributionEvent& event) = 0;
};

// The desktop's attribution service keeps what it is sent: each event one JSON line appended to
// "attribution.jsonl" in the program's data folder. The file stays below kMaxBytes: when a line
// would pass it, the older half of the lines is dropped first. The session starts at once.
class DesktopAttributionService : public IAttributionService {
public:
    static constexpr std::size_t kMaxBytes = 1024 * 1024;
    static constexpr const char FILE_NAME[] = "attribution.jsonl";

    // The file; by default in Engine::Application::PersistentDataPath().
    explicit DesktopAttributionService(std::filesystem::path file = {});

    void StartSession(SessionCallback onStarted) override;
    void SetIdentity(const std::string& identity) override { _identity = identity; }
    void Logout() override { _identity.clear(); }
    void Send(const AttributionEvent& event) override;

    const std::filesystem::path& File() const { return _file; }
    const std::string& Identity() const { return _identity; }

private:
    std::filesystem::path _file;
    std::string _identity;
};

}  // namespace Mobile
