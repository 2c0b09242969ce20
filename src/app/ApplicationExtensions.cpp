/*
 * Derives the forms of the build identity from three version numbers in one function; the
 * accessors read a single shared result made for the program's own version.
 */
#include "app/ApplicationExtensions.h"

#include "BuildInfo.h"

namespace Marvane {

ApplicationExtensions::BuildIdentity ApplicationExtensions::MakeBuildIdentity(int major, int minor, int build) {
    BuildIdentity identity;
    identity.Version = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build);
    int number = 0;
    // Each step shifts by three decimal digits: 2, 10, 7 gives 2, then 2010, then 2010007. Minor
    // and build must stay below 1000 to keep their own digits.
    for (int part : {major, minor, build}) number = number * 1000 + part;
    identity.BuildNumber = number;
    identity.FullBuildInfo = "v" + identity.Version + " (" + std::to_string(number) + ") " + Environment;
    identity.ShortBuildInfo = "v" + identity.Version + ShortEnvironment;
    return identity;
}

const ApplicationExtensions::BuildIdentity& ApplicationExtensions::Current() {
    // Built on the first call and then kept, so the returned references stay valid.
    static const BuildIdentity identity =
        MakeBuildIdentity(MARVANE_VERSION_MAJOR, MARVANE_VERSION_MINOR, MARVANE_VERSION_PATCH);
    return identity;
}

const std::string& ApplicationExtensions::Version() { return Current().Version; }

int ApplicationExtensions::BuildNumber() { return Current().BuildNumber; }

const std::string& ApplicationExtensions::FullBuildInfo() { return Current().FullBuildInfo; }

const std::string& ApplicationExtensions::ShortBuildInfo() { return Current().ShortBuildInfo; }

}  // namespace Marvane
