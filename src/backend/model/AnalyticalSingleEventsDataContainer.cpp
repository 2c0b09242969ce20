/*
 * Keeps analytics markers in one JSON object: Update loads it from the user data, and
 * SendAnalyticalEvent changes one entry and saves the whole object again.
 */
#include "backend/model/AnalyticalSingleEventsDataContainer.h"

#include "backend/BackendSession.h"
#include "backend/model/PlayerDataWriter.h"

namespace Model {

void AnalyticalSingleEventsDataContainer::Update(const GameBackend::UserDataMap& userData) {
    GameBackend::Json record;
    bool present = false;
    // Cleared before parsing, so each early exit leaves an empty object and no markers from an
    // earlier load.
    _events = GameBackend::Json::object();
    if (!ParseStoredRecord(userData, KEY, record, present)) return;
    auto it = record.find("SingleEventsData");
    if (it != record.end() && it->is_object()) _events = *it;
}

std::optional<GameBackend::Json> AnalyticalSingleEventsDataContainer::GetEventData(const std::string& eventName) const {
    auto it = _events.find(eventName);
    if (it == _events.end()) return std::nullopt;
    return *it;
}

void AnalyticalSingleEventsDataContainer::SendAnalyticalEvent(const std::string& key, GameBackend::Json value) {
    // An existing marker of that name is overwritten. The change is made in memory first and stays
    // there even when nothing can be saved.
    _events[key] = std::move(value);
    UpdateEventsOnBackend();
}

void AnalyticalSingleEventsDataContainer::UpdateEventsOnBackend() {
    // Signed out, nothing is written; the markers held in memory go along with the next save
    // unless Update replaces them first.
    if (!Marvane::BackendSession::IsSignedIn()) return;
    PlayerDataWriter::Save(KEY, GameBackend::Json{{"SingleEventsData", _events}}.dump());
}

}  // namespace Model
