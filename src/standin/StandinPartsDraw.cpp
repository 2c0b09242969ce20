/*
 * Picks the kart part that one occurrence of a part template turns into. The constructor seeds a
 * generator, either from the system's random source or reproducibly from the fixed seed, the
 * bundle id and a process-wide counter. Draw then gathers the candidates of the template's rarity
 * and takes one by index. SetSeed affects only generators constructed after it.
 */
#include "standin/StandinPartsDraw.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "standin/StandinLedger.h"

namespace Standin {

namespace {

using nlohmann::ordered_json;

std::mutex& SeedLock() {
    static std::mutex lock;
    return lock;
}
// Read and written only while SeedLock is held; the draw counter is atomic and needs no lock.
std::optional<std::uint64_t>& FixedSeed() {
    static std::optional<std::uint64_t> seed;
    return seed;
}
std::atomic<std::uint64_t>& DrawCount() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}

// FNV-1a: a hash that stays the same from build to build, unlike std::hash.
std::uint64_t StableHash(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    // Unsigned bytes matter: a sign-extended char of 0x80 or above would flip the hash's upper
    // bits too.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string Text(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string TemplateRarity(const ordered_json& item) {
    std::string rarity = Text(CatalogCustomData(item), "Rarity");
    if (!rarity.empty()) return rarity;
    std::string id = item.value("ItemId", "");
    // "KartPartRare" yields "Rare"; an id without the prefix yields an empty rarity.
    const std::string prefix = "KartPart";
    return id.rfind(prefix, 0) == 0 ? id.substr(prefix.size()) : std::string();
}

int TemplatePartsCount(const ordered_json& item) {
    // Counts outside 1 to 100000 fall back to the default, and the range is checked before
    // narrowing to int.
    auto count = IntegerMember(CatalogCustomData(item), "PartsCount");
    return count && *count > 0 && *count <= 100000 ? static_cast<int>(*count) : StandinPartsDraw::DefaultPartsCount;
}

}  // namespace

void StandinPartsDraw::SetSeed(std::optional<std::uint64_t> seed) {
    std::lock_guard<std::mutex> guard(SeedLock());
    FixedSeed() = seed;
}

StandinPartsDraw::StandinPartsDraw(const std::string& bundleId) {
    std::optional<std::uint64_t> seed;
    {
        std::lock_guard<std::mutex> guard(SeedLock());
        seed = FixedSeed();
    }
    if (!seed) {
        std::random_device source;
        std::seed_seq sequence{source(), source(), source(), source()};
        _generator.seed(sequence);
        return;
    }
    std::uint64_t hash = StableHash(bundleId);
    // The counter gives two grants of the same bundle different draws. It advances only while a
    // fixed seed is set.
    std::uint64_t count = DrawCount().fetch_add(1);
    auto low = [](std::uint64_t v) { return static_cast<std::uint32_t>(v); };
    auto high = [](std::uint64_t v) { return static_cast<std::uint32_t>(v >> 32); };
    // seed_seq keeps 32 bits of each element, so every 64-bit value is passed as two halves.
    std::seed_seq sequence{low(*seed), high(*seed), low(hash), high(hash), low(count), high(count)};
    _generator.seed(sequence);
}

bool StandinPartsDraw::IsTemplate(const ordered_json& item) { return item.value("ItemClass", "") == TemplateClass; }

std::optional<std::pair<std::string, int>> StandinPartsDraw::Draw(const StandinCatalog& catalog,
                                                                  const std::string& catalogVersion,
                                                                  const ordered_json& templateItem, std::string& error) {
    std::string rarity = TemplateRarity(templateItem);
    std::vector<std::string> parts;
    if (const ordered_json* items = catalog.Catalog(catalogVersion)) {
        for (const auto& item : *items) {
            if (item.value("ItemClass", "") != "Kart" || Text(CatalogCustomData(item), "Rarity") != rarity) continue;
            std::string partId = item.value("ItemId", "") + "_Part";
            // Candidates keep catalogue order, so reordering the catalogue changes what a fixed
            // seed draws.
            if (catalog.CatalogItem(catalogVersion, partId) != nullptr) parts.push_back(std::move(partId));
        }
    }
    // Must come before the modulo below, which would otherwise divide by zero.
    if (parts.empty()) {
        error = "the template " + templateItem.value("ItemId", "") + " names the rarity '" + rarity +
                "', which no kart with parts has";
        return std::nullopt;
    }
    // Modulo over a 64-bit draw: the bias is far below anything a test could see, and the result
    // does not depend on the standard library's distributions.
    std::size_t index = static_cast<std::size_t>(_generator() % parts.size());
    return std::make_pair(parts[index], TemplatePartsCount(templateItem));
}

}  // namespace Standin
