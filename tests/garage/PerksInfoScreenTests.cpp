/*
 * Checks the perks screen: the order and colouring of its rows, the popup a row opens, and how
 * rows move after a purchase or an unequip. The fixture registers the screen's template and the
 * perk records, then opens the screen with a state that names the owned perks. Tests read the
 * result from the row objects in their on-screen order. Purchases are played by calling the row
 * callbacks directly, without pressing through the popup.
 */
#include <gtest/gtest.h>

#include "GarageScreensFixture.h"
#include "garage/GarageTexts.h"
#include "garage/GarageViews.h"
#include "garage/PerksInfoDialogContext.h"
#include "garage/PerksInfoDialogState.h"
#include "garage/UpgradeKartPopupDialogContext.h"
#include "platform/ui/Text.h"

namespace GarageTest {
namespace {

using Marvane::Contexts::PerksInfoDialogContext;
using Marvane::Contexts::PerksInfoItemView;
using Marvane::Enumerators::Perk;

// The perks screen of a kart holding Ghost, over editor records None, Amped, Ghost, Monster.
class PerksInfoScreenTest : public GarageScreensFixture {
protected:
    // The template and the records have to be in place before Open, which builds the rows. Ghost
    // is owned through the list in the dialog state, and the kart holds 100 parts against the 10
    // needed for assembly.
    void SetUp() override {
        GarageScreensFixture::SetUp();
        Marvane::Garage::GarageViews::RegisterPerksScreen();
        for (Perk perk : {Perk::None, Perk::Amped, Perk::Ghost, Perk::Monster})
            staticData->perksData.perkDatas.push_back(
                {perk, Engine::UI::MakeSprite("perk_" + std::string(Marvane::Enumerators::EnumName(perk)))});
        AddKart(KartId::SportKart2, 10);
        Owned(KartId::SportKart2).partsCount = 100;
        screen = dynamic_cast<PerksInfoDialogContext*>(dialogs->Open(
            DialogTypeId::PerksInfoDialog,
            std::make_shared<Marvane::Dialogs::PerksInfoDialogState>(KartId::SportKart2, std::vector<Perk>{Perk::Ghost})));
        ASSERT_NE(screen, nullptr);
        Frame();
    }
    // The rows in their on-screen order: perk and whether in colour.
    std::vector<std::pair<Perk, bool>> Rows() const {
        std::vector<std::pair<Perk, bool>> rows;
        Engine::Transform* list = screen->_perksParent;
        // The order of child objects is the order on screen, so it is read from the parent and not
        // from Items(). Children without a row component are skipped. An empty material name means
        // the icon is in colour; a grey row has one set.
        for (int i = 0; i < list->childCount(); ++i) {
            auto* row = list->GetChild(i)->gameObject()->GetComponent<PerksInfoItemView>();
            if (row) rows.emplace_back(row->PerkId(), row->IconMaterial().empty());
        }
        return rows;
    }
    // Looks a row up by its perk, so it still works after rows have changed places. It gives null
    // when the perk has no row.
    PerksInfoItemView* Row(Perk perk) const {
        for (PerksInfoItemView* row : screen->Items())
            if (row->PerkId() == perk) return row;
        return nullptr;
    }

    PerksInfoDialogContext* screen = nullptr;
};

// Ghost is third in the records but first on screen because it is owned. Amped and Monster follow
// in record order, and None gets no row although it has a record.
TEST_F(PerksInfoScreenTest, OwnPerksComeFirstInColourAndTheRestGreyInEditorOrderWithoutNone) {
    using Rows_ = std::vector<std::pair<Perk, bool>>;
    EXPECT_EQ(Rows(), (Rows_{{Perk::Ghost, true}, {Perk::Amped, false}, {Perk::Monster, false}}));
    EXPECT_EQ(Row(Perk::Amped)->_title->text, "Amped");
    EXPECT_EQ(Row(Perk::Amped)->_icon->sprite->name, "perk_Amped");
}

// The starting order is Ghost, Amped, Monster. Buying moves Monster above the perk already owned,
// while unequipping changes just the colour: Ghost turns grey but stays ahead of Amped.
TEST_F(PerksInfoScreenTest, BuyingAGreyPerkColoursItAndMovesItUpWhileUnequippingGreysInPlace) {
    using Rows_ = std::vector<std::pair<Perk, bool>>;
    Row(Perk::Monster)->OnClick();
    auto* popup = dynamic_cast<Marvane::Contexts::UpgradeKartPopupDialogContext*>(notifications->GetLast());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title->text, localization->GetTranslation("perk_upgrade_title"));  // buy mode for a grey row
    while (!Popups().empty()) notifications->CloseLast();
    Row(Perk::Monster)->OnBoughtCallback();  // as the popup's confirmation runs it
    EXPECT_EQ(Rows(), (Rows_{{Perk::Monster, true}, {Perk::Ghost, true}, {Perk::Amped, false}}));

    Row(Perk::Ghost)->OnClick();
    // The first popup has been closed by now, so the pointer is fetched again. The same kind of
    // click gives the unequip title this time because the row is in colour.
    popup = dynamic_cast<Marvane::Contexts::UpgradeKartPopupDialogContext*>(notifications->GetLast());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title->text, localization->GetTranslation("popup_text_unequip_perk_title"));
    while (!Popups().empty()) notifications->CloseLast();
    Row(Perk::Ghost)->OnUnequipCallback();
    EXPECT_EQ(Rows(), (Rows_{{Perk::Monster, true}, {Perk::Ghost, false}, {Perk::Amped, false}}));
}

}  // namespace
}  // namespace GarageTest
