/*
 * Pins the version strings and the build number that MakeBuildIdentity derives from three version
 * parts, and checks that the program's own identity agrees with the project's version macros.
 */
#include <gtest/gtest.h>

#include <string>

#include "BuildInfo.h"
#include "app/ApplicationExtensions.h"

using Marvane::ApplicationExtensions;

TEST(ApplicationExtensions, IdentityOfVersion2_10_7) {
    auto identity = ApplicationExtensions::MakeBuildIdentity(2, 10, 7);
    EXPECT_EQ(identity.Version, "2.10.7");
    EXPECT_EQ(identity.BuildNumber, 2010007);
    // The short form joins the version and the short environment name; the full form adds the
    // build number and the long name.
    EXPECT_EQ(identity.ShortBuildInfo, "v2.10.7P1");
    EXPECT_EQ(identity.FullBuildInfo, "v2.10.7 (2010007) PROD1");
}

// The fold is (major * 1000 + minor) * 1000 + patch, so 1, 2, 3 gives 1002003. Build numbers sort
// like versions only while minor and patch stay below 1000.
TEST(ApplicationExtensions, BuildNumberFoldsEachPartByAThousand) {
    EXPECT_EQ(ApplicationExtensions::MakeBuildIdentity(1, 2, 3).BuildNumber, 1002003);
    EXPECT_EQ(ApplicationExtensions::MakeBuildIdentity(0, 0, 0).BuildNumber, 0);
    EXPECT_EQ(ApplicationExtensions::MakeBuildIdentity(0, 1, 1).BuildNumber, 1001);
    EXPECT_EQ(ApplicationExtensions::MakeBuildIdentity(3, 0, 45).Version, "3.0.45");
}

TEST(ApplicationExtensions, ProgramIdentityComesFromTheProjectVersion) {
    // Taken from the macros, so a new project version needs no change here.
    auto expected = ApplicationExtensions::MakeBuildIdentity(MARVANE_VERSION_MAJOR, MARVANE_VERSION_MINOR,
                                                             MARVANE_VERSION_PATCH);
    EXPECT_EQ(ApplicationExtensions::Version(), expected.Version);
    EXPECT_EQ(ApplicationExtensions::BuildNumber(), expected.BuildNumber);
    EXPECT_EQ(ApplicationExtensions::FullBuildInfo(), expected.FullBuildInfo);
    EXPECT_EQ(ApplicationExtensions::ShortBuildInfo(), expected.ShortBuildInfo);
    EXPECT_EQ(std::string(ApplicationExtensions::Environment), "PROD1");
    EXPECT_EQ(std::string(ApplicationExtensions::ShortEnvironment), "P1");
}
