#pragma once

#include <string>
#include <string_view>

namespace Net {
class NetworkRuntime;
}

namespace Marvane {

// The current matchmaking process. For now it holds what the dedicated match server needs of it:
// the table from the hosting service's region names to the match runtime's regions, and the
// forcing of the runtime's region that both the matched client and the match server do before
// their runtime starts.
class MatchmakingProcess {
public:
    struct RegionMapping {
        std::string_view HostedRegion;   // the hosting service's name, matched exactly
        std::string_view RuntimeRegion;  // the match runtime's region code
    };
    // The 23 hosted regions the game serves, in the runtime's eleven regions.
    static constexpr RegionMapping RegionsMap[] = {
        {"AustraliaEast", "AU"},      {"AustraliaSoutheast", "AU"}, {"BrazilSouth", "SA"},
        {"CentralIndia", "IN"},       {"CentralUs", "US"},          {"EastAsia", "ASIA"},
        {"EastUs", "US"},             {"EastUs2", "US"},            {"FranceCentral", "EU"},
        {"JapanEast", "JP"},          {"JapanWest", "JP"},          {"KoreaCentral", "KR"},
        {"NorthCentralUs", "US"},     {"NorthEurope", "EU"},        {"SouthAfricaNorth", "ZA"},
        {"SouthCentralUs", "USW"},    {"SoutheastAsia", "ASIA"},    {"UaeNorth", "TR"},
        {"UkSouth", "EU"},            {"WestCentralUs", "USW"},     {"WestEurope", "EU"},
        {"WestUs", "USW"},            {"WestUs2", "USW"},
    };

    // The runtime region of a hosted region name (exact, case-sensitive); empty when unknown.
    static std::string_view MappedRegion(std::string_view hostedRegion);
    // Sets the runtime's preferred region (used from its next start) to the mapped region of
    // `hostedRegion` and logs both; an unknown name changes nothing and returns false. The runtime
    // is the network service's, else the process's own.
    static bool ForceMappedRegion(const std::string& hostedRegion);
    static bool ForceMappedRegion(const std::string& hostedRegion, Net::NetworkRuntime& runtime);
};

}  // namespace Marvane
