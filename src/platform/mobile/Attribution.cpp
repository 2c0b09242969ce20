/*
 * Builds attribution events, turns each into one line of JSON, and on the desktop appends the
 * lines to a local file. Before appending, Send checks the file's size and rewrites it with only
 * the newer lines when the next one would not fit. The identity is held by the service and is not
 * written with the events.
 */
#include "platform/mobile/Attribution.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"

namespace Mobile {

AttributionEvent AttributionEvent::Standard(AttributionStandardEvent type) {
    AttributionEvent event;
    event._standard = true;
    switch (type) {
        case AttributionStandardEvent::Purchase: event._name = "Purchase"; break;
    }
    return event;
}

AttributionEvent AttributionEvent::Custom(std::string name) {
    AttributionEvent event;
    event._name = std::move(name);
    return event;
}

std::string AttributionEvent::ToJson() const {
    nlohmann::ordered_json json;
    json["name"] = _name;
    json["standard"] = _standard;
    if (!_description.empty()) json["description"] = _description;
    if (!_affiliation.empty()) json["affiliation"] = _affiliation;
    if (!_coupon.empty()) json["coupon"] = _coupon;
    if (_currency == AttributionCurrency::USD) json["currency"] = "USD";
    if (_currency == AttributionCurrency::EUR) json["currency"] = "EUR";
    // Amounts of zero or below count as unset and leave no key.
    if (_tax > 0) json["tax"] = _tax;
    if (_revenue > 0) json["revenue"] = _revenue;
    if (_shipping > 0) json["shipping"] = _shipping;
    if (!_searchQuery.empty()) json["searchQuery"] = _searchQuery;
    nlohmann::ordered_json pairs = nlohmann::ordered_json::object();
    // A repeated key keeps its first place but takes the last value, since assignment overwrites
    // the member. The object is written even when empty.
    for (const auto& [key, value] : _customData) pairs[key] = value;
    json["customData"] = std::move(pairs);
    // The negative indent keeps the output on one line, and line breaks inside texts are escaped,
    // so one event is always one line. Invalid UTF-8 is replaced instead of making dump throw.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

DesktopAttributionService::DesktopAttributionService(std::filesystem::path file) : _file(std::move(file)) {
    if (_file.empty()) _file = Engine::Application::PersistentDataPath() / FILE_NAME;
}

void DesktopAttributionService::StartSession(SessionCallback onStarted) {
    // The callback runs before this call returns, so whatever it uses must be ready beforehand.
    if (onStarted) onStarted("", {}, "");
}

void DesktopAttributionService::Send(const AttributionEvent& event) {
    std::string line = event.ToJson() + "\n";
    std::error_code ec;
    if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), ec);
    // A missing file sets `ec`, which skips the trimming; the append below then creates it.
    auto size = std::filesystem::file_size(_file, ec);
    if (!ec && size + line.size() > kMaxBytes) {
        std::vector<std::string> lines;
        {
            // The inner scope closes the reader before the same file is reopened for truncation.
            std::ifstream in(_file, std::ios::binary);
            for (std::string held; std::getline(in, held);) lines.push_back(held + "\n");
        }
        // Lines are held oldest first, so keeping starts at the middle: of five lines, the first
        // two go and three stay.
        std::size_t keepFrom = lines.size() / 2;
        std::size_t kept = 0;
        for (std::size_t i = keepFrom; i < lines.size(); ++i) kept += lines[i].size();
        // A few very long lines may still leave too little room; drop more of the oldest then.
        while (keepFrom < lines.size() && kept + line.size() > kMaxBytes) kept -= lines[keepFrom++].size();
        std::ofstream out(_file, std::ios::binary | std::ios::trunc);
        for (std::size_t i = keepFrom; i < lines.size(); ++i) out << lines[i];
    }
    if (line.size() > kMaxBytes) return;
    std::ofstream out(_file, std::ios::binary | std::ios::app);
    out << line;
}

}  // namespace Mobile
