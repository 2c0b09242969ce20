#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "standin/StandinCatalog.h"

namespace Standin {

// The kart-part templates of a bundle ("KartPartTemplate": "KartPartCommon", "KartPartRare",
// "KartPartEpic"). A template is never granted as itself: each occurrence draws one kart of the
// template's rarity from the catalogue's karts that have a "<Kart>_Part" item and grants that many
// parts of it. The rarity is the template's custom data "Rarity", else what its id names after
// "KartPart"; the count is its custom data "PartsCount", 10 without one.
class StandinPartsDraw {
public:
    static constexpr int DefaultPartsCount = 10;
    static constexpr const char TemplateClass[] = "KartPartTemplate";

    // A fixed seed for every later draw (tests, with --test-now); none draws from the system's
    // random source. Process-wide, set once at start.
    static void SetSeed(std::optional<std::uint64_t> seed);

    // One generator per granted bundle: with a fixed seed it depends only on that seed, the
    // bundle's id and how many bundles this process granted before.
    explicit StandinPartsDraw(const std::string& bundleId);

    static bool IsTemplate(const nlohmann::ordered_json& item);
    // The part item id and the part count one occurrence of `templateItem` grants; none (with
    // `error`) when the catalogue holds no kart of its rarity.
    std::optional<std::pair<std::string, int>> Draw(const StandinCatalog& catalog, const std::string& catalogVersion,
                                                    const nlohmann::ordered_json& templateItem, std::string& error);

private:
    std::mt19937_64 _generator;
};

}  // namespace Standin
