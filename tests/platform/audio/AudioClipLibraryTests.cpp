/*
 * Checks the library of audio clip records: lookup by name, and loading from a JSON list that
 * either succeeds or changes nothing. The library is static, so each test resets it before and
 * after.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/engine/AssetDelivery.h"

using Engine::AudioClipLibrary;

namespace {

class AudioClipLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioClipLibrary::ResetForTests();
        Engine::AssetDelivery::ResetForTests();
    }
    void TearDown() override { AudioClipLibrary::ResetForTests(); }
};

TEST_F(AudioClipLibraryTest, TheContentListNamesEveryClipWithItsLength) {
    // Nothing is loaded by hand here; after the reset, the lookup itself has to bring in the
    // content list.
    auto clip = AudioClipLibrary::Find("menu_background");
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->length, 10.0f);
    EXPECT_EQ(AudioClipLibrary::Find("menu_background"), clip) << "one shared record per clip";
    EXPECT_EQ(AudioClipLibrary::Find("no_such_clip"), nullptr);
    EXPECT_GT(AudioClipLibrary::Count(), 50u);
}

TEST_F(AudioClipLibraryTest, MalformedListsLeaveTheLibraryAsItWas) {
    std::string error;
    ASSERT_TRUE(AudioClipLibrary::LoadJson(R"({"clips":[{"name":"beep","length":0.5}]})", error)) << error;
    // In turn: clips that are no array, a clip without a length, a negative length, and text that
    // is not JSON.
    for (const char* bad : {R"({"clips":{}})", R"({"clips":[{"name":"x"}]})", R"({"clips":[{"name":"x","length":-1}]})", "nonsense"}) {
        error.clear();
        EXPECT_FALSE(AudioClipLibrary::LoadJson(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    // The clip loaded before the four failures must still be there with its length.
    ASSERT_NE(AudioClipLibrary::Find("beep"), nullptr);
    EXPECT_FLOAT_EQ(AudioClipLibrary::Find("beep")->length, 0.5f);
    AudioClipLibrary::Add({"tone", 2});
    EXPECT_FLOAT_EQ(AudioClipLibrary::Find("tone")->length, 2);
}

}  // namespace
