/*
 * Fills a StaticData from a folder of JSON files and one text file, and provides the instance the
 * program uses. Each file goes through a helper that returns false and sets an error text on
 * failure, and LoadFolder chains them so that the first failure ends the load. Current() returns
 * the object given to SetCurrent if there is one, and otherwise loads the default folder on first
 * use and keeps the result.
 */
#include "backend/staticdata/StaticDataLoader.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "ProjectPaths.h"
#include "backend/staticdata/StaticData.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonRecord.h"

namespace Model::StaticDatas {

namespace {


// Not owned: whoever calls SetCurrent keeps the object alive and must set null or another object
// before destroying it.
StaticData* g_current = nullptr;

bool ReadJsonFile(const std::filesystem::path& path, JsonRecords::Json& out, std::string& error) {
    // Binary mode keeps the platform from translating line ends, so the parser sees the file's own
    // bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The last argument turns parse exceptions off; bad syntax, an empty file included, comes back
    // as a discarded value that the next test catches.
    out = JsonRecords::Json::parse(text.str(), nullptr, false);
    // A valid document such as [1, 2] is refused too, since every record is read from an object's
    // members.
    if (out.is_discarded() || !out.is_object()) {
        error = path.string() + ": not a JSON object";
        return false;
    }
    return true;
}

// Hands ReadRecord the caller's own record, not a copy, so don't count on its old contents after a
// false return. Errors from the file step already contain the path; those from the record step get
// the file name put in front, as in "karts.json: ...".
template <typename T>
bool LoadRecord(const std::filesystem::path& folder, const char* file, T& record, std::string& error) {
    JsonRecords::Json json;
    if (!ReadJsonFile(folder / file, json, error)) return false;
    std::string why;
    if (!JsonRecords::ReadRecord(json, record, why)) {
        error = std::string(file) + ": " + why;
        return false;
    }
    return true;
}

// The item-giver templates: {"powerupGivers": [records]}.
struct PowerupGiversFile {
    // The list sits in a named member because ReadJsonFile accepts no bare array at the top level.
    std::vector<ItemGiver> powerupGivers;
    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("powerupGivers", &PowerupGiversFile::powerupGivers));
    }
};

bool LoadPowerupGivers(const std::filesystem::path& folder, std::vector<ItemGiver>& givers, std::string& error) {
    PowerupGiversFile file;
    if (!LoadRecord(folder, "powerupgivers.json", file, error)) return false;
    // Reached only after a full read, so a failed load leaves the caller's givers as they were.
    givers = std::move(file.powerupGivers);
    return true;
}

// A text asset: the file's bytes as they stand.
bool LoadText(const std::filesystem::path& folder, const char* file, std::string& text, std::string& error) {
    // An empty file is no error here: the text becomes "" and the result is true. Only a file that
    // can't be opened fails.
    std::ifstream in(folder / file, std::ios::binary);
    if (!in) {
        error = "cannot read " + (folder / file).string();
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

// The common sprites record belongs to the dialog frame, which reads no JSON; it is read here.
struct FlyingIcon {
    // Stays a string at this stage because the two lists that use this row name values of
    // different enumerations; LoadCommonSprites converts it.
    std::string Type;
    Engine::UI::SpriteRef Icon;
    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Type", &FlyingIcon::Type), Field("Icon", &FlyingIcon::Icon));
    }
};
struct CommonSpritesFile {
    Engine::UI::SpriteRef backgroundMain;
    std::vector<FlyingIcon> FlyingCurrencyItemIcons;
    std::vector<FlyingIcon> FlyingResourceItemIcons;
    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = CommonSpritesFile;
        return std::make_tuple(Field("backgroundMain", &T::backgroundMain),
                               Field("FlyingCurrencyItemIcons", &T::FlyingCurrencyItemIcons),
                               Field("FlyingResourceItemIcons", &T::FlyingResourceItemIcons));
    }
};

bool LoadCommonSprites(const std::filesystem::path& folder, Marvane::CommonSpritesData& data, std::string& error) {
    CommonSpritesFile file;
    if (!LoadRecord(folder, "commonsprites.json", file, error)) return false;
    // Built aside and moved into data at the end, so a bad row leaves the caller's record
    // untouched.
    Marvane::CommonSpritesData result;
    result.backgroundMain = file.backgroundMain;
    for (const auto& icon : file.FlyingCurrencyItemIcons) {
        Marvane::Enumerators::GameResourceId type{};
        // One unknown name rejects the whole file instead of dropping the row. A type "Foo" gives:
        // commonsprites.json: 'Foo' names no GameResourceId.
        if (!Marvane::Enumerators::TryParseEnum(icon.Type, false, type)) {
            error = "commonsprites.json: '" + icon.Type + "' names no GameResourceId";
            return false;
        }
        result.FlyingCurrencyItemIcons.push_back({type, icon.Icon});
    }
    // These rows name StoreItemContentType values, so a name accepted in the first list may fail
    // in this one.
    for (const auto& icon : file.FlyingResourceItemIcons) {
        Marvane::Enumerators::StoreItemContentType type{};
        if (!Marvane::Enumerators::TryParseEnum(icon.Type, false, type)) {
            error = "commonsprites.json: '" + icon.Type + "' names no StoreItemContentType";
            return false;
        }
        result.FlyingResourceItemIcons.push_back({type, icon.Icon});
    }
    data = std::move(result);
    return true;
}

}  // namespace

// Every file is required. The && chain stops at the first failure and error describes that one;
// records read before it stay filled and later ones are not touched. If "perks.json" fails, for
// instance, karts, drivers, effects and common sprites are loaded, while cameras and all that
// follow keep their defaults.
bool StaticDataLoader::LoadFolder(const std::filesystem::path& folder, StaticData& data, std::string& error) {
    return LoadRecord(folder, "karts.json", data.kartStaticData, error) &&
           LoadRecord(folder, "drivers.json", data.driverStaticData, error) &&
           LoadRecord(folder, "vfx.json", data.vfxStaticData, error) &&
           LoadCommonSprites(folder, data._commonSpritesData.data, error) &&
           LoadRecord(folder, "perks.json", data.perksData, error) &&
           LoadRecord(folder, "cameras.json", data.cameraVariationsStaticData, error) &&
           LoadRecord(folder, "controls.json", data.controlsContainer, error) &&
           LoadRecord(folder, "infopanel.json", data.infoPanelContainer, error) &&
           LoadRecord(folder, "shop.json", data.shopStaticData, error) &&
           LoadRecord(folder, "gameplay.json", *data.gamePlayProcessStaticData, error) &&
           LoadRecord(folder, "levelprogress.json", data.levelProgressStaticData, error) &&
           LoadRecord(folder, "lootboxopening.json", data.lootboxOpeningData, error) &&
           LoadRecord(folder, "skinboxes.json", data._skinBoxesSettingsContainer, error) &&
           LoadRecord(folder, "achievements.json", data.achievementsDescriptions, error) &&
           LoadRecord(folder, "dailyquests.json", data.dailyQuestsDescriptions, error) &&
           LoadRecord(folder, "dailyrewards.json", data.dailyRewardsData, error) &&
           LoadRecord(folder, "leaderboards.json", data.leaderboardSettingsStaticData, error) &&
           LoadRecord(folder, "wzstations.json", data.wzStationData, error) &&
           LoadRecord(folder, "hud.json", data.hudSettingData, error) &&
           LoadRecord(folder, "powerupicons.json", data.powerupIcons, error) &&
           LoadRecord(folder, "deathrecap.json", data.deathRecapSettings, error) &&
           LoadPowerupGivers(folder, data.powerupGivers, error) &&
           LoadRecord(folder, "seasonevents.json", data.seasonEventsData, error) &&
           LoadRecord(folder, "calendarevents.json", data.calendarEventsData, error) &&
           LoadRecord(folder, "customizedialog.json", data.customizeDialogData, error) &&
           LoadText(folder, "botnames.csv", data.aiSettingsContainer.botNames, error) &&
           LoadRecord(folder, "aisettings.json", data.aiSettingsContainer.settings, error);
}

// Only builds the path; a missing folder shows up later as a "cannot read" error for "karts.json".
std::filesystem::path StaticDataLoader::DefaultFolder() {
    return std::filesystem::path(MARVANE_CONTENT_DIR) / "staticdata";
}

StaticData* StaticDataLoader::Current() {
    // Tested first, so an object set before the first call keeps the default folder from being
    // read at all.
    if (g_current != nullptr) return g_current;
    static std::unique_ptr<StaticData> loaded;
    // The pointer is set before the load and stays set if that fails, so there is one attempt and
    // one log line. Callers then get the partly filled object, never null.
    if (!loaded) {
        loaded = std::make_unique<StaticData>();
        std::string error;
        if (!LoadFolder(DefaultFolder(), *loaded, error)) Engine::Debug::LogError("Static data: " + error);
    }
    return loaded.get();
}

// Null brings back the folder-loaded object, which an earlier override leaves in place. The
// previous object is not deleted.
void StaticDataLoader::SetCurrent(StaticData* data) { g_current = data; }

}  // namespace Model::StaticDatas
