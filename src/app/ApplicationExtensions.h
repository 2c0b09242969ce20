#pragma once

#include <string>

namespace Marvane {

// The build identity: what the match-connect token carries, what the minimum-build check compares
// and what the build label shows. The version is the program's own (the project version).
class ApplicationExtensions {
public:
    // Backend environment; also the suffix of the title-data keys.
    static constexpr const char Environment[] = "PROD1";
    static constexpr const char ShortEnvironment[] = "P1";

    // "major.minor.build", e.g. "2.10.7".
    static const std::string& Version();
    // major * 1,000,000 + minor * 1,000 + build, e.g. 2010007.
    static int BuildNumber();
    // "v2.10.7 (2010007) PROD1"; logged by the match server at start.
    static const std::string& FullBuildInfo();
    // "v2.10.7P1"; shown by the build label.
    static const std::string& ShortBuildInfo();

    struct BuildIdentity {
        std::string Version;
        int BuildNumber = 0;
        std::string FullBuildInfo;
        std::string ShortBuildInfo;
    };
    // The identity of any version number; the members above are this of the program's version.
    static BuildIdentity MakeBuildIdentity(int major, int minor, int build);

private:
    static const BuildIdentity& Current();
};

}  // namespace Marvane
