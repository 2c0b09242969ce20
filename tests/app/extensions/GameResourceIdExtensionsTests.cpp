/*
 * Checks the mapping between the two currencies, their two-letter codes and the store content
 * types. SoftCurrency goes with SC and Coins, HardCurrency with HC and Keys; the other inputs
 * tried throw std::out_of_range instead of falling back to a default currency.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/extensions/GameResourceIdExtensions.h"

using Extensions::GameResourceIdExtensions;
using namespace Marvane::Enumerators;

TEST(GameResourceIdExtensions, CurrencyCodesBothWays) {
    EXPECT_EQ(GameResourceIdExtensions::GetCode(GameResourceId::SoftCurrency), "SC");
    EXPECT_EQ(GameResourceIdExtensions::GetCode(GameResourceId::HardCurrency), "HC");
    EXPECT_EQ(GameResourceIdExtensions::GetId("SC"), GameResourceId::SoftCurrency);
    EXPECT_EQ(GameResourceIdExtensions::GetId("HC"), GameResourceId::HardCurrency);
    EXPECT_EQ(GameResourceIdExtensions::GetId(StoreItemContentType::Coins), GameResourceId::SoftCurrency);
    EXPECT_EQ(GameResourceIdExtensions::GetId(StoreItemContentType::Keys), GameResourceId::HardCurrency);
    EXPECT_EQ(GameResourceIdExtensions::GetStoreItemId("SC"), StoreItemContentType::Coins);
    EXPECT_EQ(GameResourceIdExtensions::GetStoreItemId("HC"), StoreItemContentType::Keys);
}

TEST(GameResourceIdExtensions, AnythingElseIsAnArgumentError) {
    EXPECT_THROW(GameResourceIdExtensions::GetCode(static_cast<GameResourceId>(0)), std::out_of_range);
    // Codes are case-sensitive, so sc does not find SC.
    EXPECT_THROW(GameResourceIdExtensions::GetId("sc"), std::out_of_range);
    EXPECT_THROW(GameResourceIdExtensions::GetId(""), std::out_of_range);
    // KartParts is a real content type but not a currency, so it has no resource id to return.
    EXPECT_THROW(GameResourceIdExtensions::GetId(StoreItemContentType::KartParts), std::out_of_range);
    EXPECT_THROW(GameResourceIdExtensions::GetStoreItemId("XP"), std::out_of_range);
}
