#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Mobile {

enum class ShareResult { Unknown, Shared, NotShared };

// The platform's share sheet for one file. It reports back once when it closes, with an outcome
// and the chosen target. Headless there is no sheet: the request is recorded and the sheet
// "closes" at the next frame with Unknown and no target, unless a test holds it open.
class ShareSheet {
public:
    using Callback = std::function<void(ShareResult result, const std::string& target)>;

    static void ShareFile(const std::filesystem::path& file, Callback onResult);
    // Every file handed to the sheet, in order.
    static const std::vector<std::filesystem::path>& SharedFiles();

    // Tests: keep sheets open until CloseAll.
    static void SetHoldOpen(bool hold);
    // Closes every open sheet with this outcome; returns how many.
    static int CloseAll(ShareResult result, const std::string& target = {});
    static int OpenCount();
    static void ResetForTests();
};

}  // namespace Mobile
