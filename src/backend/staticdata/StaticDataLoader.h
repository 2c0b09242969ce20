#pragma once

#include <filesystem>
#include <string>

namespace Model::StaticDatas {

class StaticData;

// Reads the authored static data from its files (content/staticdata): one JSON file per record,
// "karts.json", "drivers.json", "vfx.json", "commonsprites.json", "perks.json", "cameras.json",
// "controls.json", "infopanel.json", "gameplay.json", "levelprogress.json" and "achievements.json",
// and one text file, the bot names "botnames.csv".
class StaticDataLoader {
public:
    // Reads every file of `folder` into `data`. False with `error` naming the file (and the member
    // that did not fit) when a file is missing or does not read; `data` may then be partly filled.
    static bool LoadFolder(const std::filesystem::path& folder, StaticData& data, std::string& error);
    // content/staticdata of this build.
    static std::filesystem::path DefaultFolder();

    // The static data in use: the one given to SetCurrent, else the default folder's, read once on
    // first use (an unreadable folder logs its error and leaves the records empty).
    static StaticData* Current();
    // Puts `data` in use (none: back to the default folder's). The caller keeps it alive.
    static void SetCurrent(StaticData* data);
};

}  // namespace Model::StaticDatas
