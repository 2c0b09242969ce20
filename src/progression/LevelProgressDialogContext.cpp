/*
 * Builds and updates a road of levels: one point on the progress bar and one column of reward
 * cards for each row of the level table. InitImpl reads the player's XP container, creates points
 * and columns once, and then UpdateUI fills in the label and queues the layout steps for the next
 * frame. Those steps need positions and sizes the layout has settled, so they run after a forced
 * rebuild. Progress updates reach UpdateUI through a subscription that Destroy removes. Rows are
 * matched by their XP border throughout, so borders have to be unique in the table.
 */
#include "progression/LevelProgressDialogContext.h"

#include <algorithm>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataJson.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/DailyRewardsManager.h"
#include "progression/ResourcePanelManager.h"
#include "progression/RewardLooks.h"

namespace Marvane::Contexts::LevelProgress {

namespace {

// Prefers the static data held by the DataManager and falls back to the loader's current set. The
// result is null when neither has any, so callers have to check it.
const ::Model::StaticDatas::StaticData* Data(const DataManager* data) {
    if (data && data->StaticData()) return data->StaticData();
    return ::Model::StaticDatas::StaticDataLoader::Current();
}

// Returns a pointer into the static data itself, not a copy, so it must not be kept beyond the
// life of that data.
const ::Model::StaticDatas::LevelProgress::LevelProgressTable* Table(const DataManager* data) {
    const auto* staticData = Data(data);
    return staticData ? &staticData->LevelProgressContainer().LevelProgress : nullptr;
}

// The border serves as the row's identity. If two rows shared one, both would pass and
// CreateLevelItems would keep the later one as current.
bool IsCurrentLevel(const LevelProgressData& row, const LevelProgressData& current) {
    return row.ReachXPBorder == current.ReachXPBorder;
}

// Gives null both for a missing component and for one whose transform is not a RectTransform,
// which lets the layout steps make one check for both.
Engine::RectTransform* RectOf(Engine::Component* component) {
    return component ? dynamic_cast<Engine::RectTransform*>(component->transform()) : nullptr;
}

}  // namespace

// ---- Point --------------------------------------------------------------------------------------

void LevelPointContext::DeclareProperties(Binding::PropertyTable& table) {
    // The base class's properties are registered first, then the point's own. The member pointers
    // are the same ones later passed to OnPropertyChanged, so a new bound property needs an entry
    // here as well as the notification.
    MonoContext::DeclareProperties(table);
    table.Add("LevelLabel", this, &LevelPointContext::LevelLabel);
    table.Add("PointSprite", this, &LevelPointContext::PointSprite);
    table.Add("IsCurrentLvl", this, &LevelPointContext::IsCurrentLvl);
    table.Add("LevelLabelColor", this, &LevelPointContext::LevelLabelColor);
}

void LevelPointContext::Init(const LevelProgressData& levelData, int playerXP, Engine::UI::SpriteRef reachedPointdSprite,
                             Engine::UI::SpriteRef notReachedPointSprite) {
    // The dialog later reads the border and level index from this copy to find the next point,
    // measure the bar and centre the scroll, so it must be set even where nothing on the point
    // shows it.
    LevelData = levelData;
    _levelLabel = std::to_string(levelData.LevelIndex);
    OnPropertyChanged(this, &LevelPointContext::LevelLabel);
    // A border the XP only equals shows as not reached yet.
    bool reached = levelData.ReachXPBorder < playerXP;
    // With a border of 100, 100 XP still picks the unreached sprite and 101 XP picks the reached
    // one. The label follows the same flag: black when reached, white otherwise.
    _pointSprite = reached ? std::move(reachedPointdSprite) : std::move(notReachedPointSprite);
    OnPropertyChanged(this, &LevelPointContext::PointSprite);
    _levelLabelColor = reached ? Engine::Color(0, 0, 0, 1) : Engine::Color::White();
    OnPropertyChanged(this, &LevelPointContext::LevelLabelColor);
}

void LevelPointContext::SetAsCurrentLevel() {
    // The flag is only ever raised here, so it should be called for a single point.
    _isCurrentLvl = true;
    OnPropertyChanged(this, &LevelPointContext::IsCurrentLvl);
}

// ---- Cards --------------------------------------------------------------------------------------

void LevelProgressCardContext::DeclareProperties(Binding::PropertyTable& table) {
    MonoContext::DeclareProperties(table);
    table.Add("RewardSprite", this, &LevelProgressCardContext::RewardSprite);
    table.Add("RewardLabel", this, &LevelProgressCardContext::RewardLabel);
    table.Add("IsActiveCheckMark", this, &LevelProgressCardContext::IsActiveCheckMark);
}

// Shared by the coin, kart and kart parts cards. It assigns the fields directly, which is why each
// assignment is followed by its own notification.
void LevelProgressCardContext::Init(Engine::UI::SpriteRef rewardSprite, const std::string& rewardLabel,
                                    const LevelProgressData& levelData, int playerXP) {
    _rewardSprite = std::move(rewardSprite);
    OnPropertyChanged(this, &LevelProgressCardContext::RewardSprite);
    _rewardLabel = rewardLabel;
    OnPropertyChanged(this, &LevelProgressCardContext::RewardLabel);
    SetActiveCheckMark(levelData, playerXP);
}

void LevelProgressCardContext::SetActiveCheckMark(const LevelProgressData& levelData, int playerXP) {
    // Reaching the border exactly is enough for the check mark: a border of 100 is ticked at 100
    // XP and not at 99.
    _isActiveCheckMark = playerXP >= levelData.ReachXPBorder;
    OnPropertyChanged(this, &LevelProgressCardContext::IsActiveCheckMark);
}

void LevelProgressCardContext::DefineKartRarity(Enumerators::KartRarity rarity) {
    // Switches on the objects of the matching rarity and off those of the others. An object listed
    // under several looks ends in the state set by the last of them.
    for (const auto& look : _kartPartsItemViews)
        for (Engine::GameObject* go : look.Objects)
            if (go) go->SetActive(look.Type == rarity);
}

void LevelProgressKartCardContext::DeclareProperties(Binding::PropertyTable& table) {
    LevelProgressCardContext::DeclareProperties(table);
    table.Add("RarityColor", this, &LevelProgressKartCardContext::RarityColor);
}

void LevelProgressKartCardContext::Init(const StaticDatas::Karts::KartStaticData& kart,
                                        const LocalizationManager* localization, const LevelProgressData& levelData,
                                        int playerXP) {
    // The base Init fills the picture, the name and the check mark; only the rarity colour and the
    // rarity objects are added here.
    LevelProgressCardContext::Init(Progression::KartPicture(kart), Progression::Translate(localization, kart.localizationKey),
                                   levelData, playerXP);
    _rarityColor = Progression::RarityColor(kart.rarity);
    OnPropertyChanged(this, &LevelProgressKartCardContext::RarityColor);
    DefineKartRarity(kart.rarity);
}

void LevelProgressKartPartsCardContext::DeclareProperties(Binding::PropertyTable& table) {
    LevelProgressCardContext::DeclareProperties(table);
    table.Add("RarityColor", this, &LevelProgressKartPartsCardContext::RarityColor);
    table.Add("PartsSprite", this, &LevelProgressKartPartsCardContext::PartsSprite);
    table.Add("CountLabel", this, &LevelProgressKartPartsCardContext::CountLabel);
}

void LevelProgressKartPartsCardContext::Init(const std::pair<const Enumerators::KartId, int>& parts,
                                             const StaticDatas::Karts::KartStaticData& kart,
                                             const LocalizationManager* localization, const LevelProgressData& levelData,
                                             int playerXP) {
    LevelProgressCardContext::Init(Progression::KartPicture(kart), Progression::Translate(localization, kart.localizationKey),
                                   levelData, playerXP);
    _rarityColor = Progression::RarityColor(kart.rarity);
    OnPropertyChanged(this, &LevelProgressKartPartsCardContext::RarityColor);
    _partsSprite = Progression::ShopPartsPicture(kart.rarity);
    OnPropertyChanged(this, &LevelProgressKartPartsCardContext::PartsSprite);
    // The pair's second value is the number of parts, so 12 shows as "x12". Its first value, the
    // kart id, is not read here because the caller has already resolved it to the kart.
    _countLabel = "x" + std::to_string(parts.second);
    OnPropertyChanged(this, &LevelProgressKartPartsCardContext::CountLabel);
    DefineKartRarity(kart.rarity);
}

// ---- Column -------------------------------------------------------------------------------------

template <typename Card>
Card* LevelRewardsContainerContext::MakeCard(const std::string& name) {
    // Creates a card from the named template under the grid, or directly under the column when
    // there is no grid.
    Engine::Transform* parent = gridContainer ? gridContainer->transform() : transform();
    Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(name, parent);
    auto* card = go ? go->GetComponent<Card>() : nullptr;
    // A template that cannot be created or lacks the expected card type is logged, and an object
    // already made is destroyed so that no empty cell stays in the grid. Callers get null and move
    // on to the next reward.
    if (!card) {
        Engine::Debug::LogError("The levels road's card template '" + name + "' has no card");
        if (go) Engine::Object::Destroy(go);
        return nullptr;
    }
    // Cards are stored in creation order, and CreateRewards relies on this when it takes the last
    // entry as the one to move.
    _cards.push_back(card);
    return card;
}

// Fills the column in a fixed order of coins, then karts unlocked at this level, then kart parts,
// until MAX_CARDS is reached. Rewards beyond the limit get no card, so the order also sets which
// of them win.
void LevelRewardsContainerContext::Init(const LevelProgressData& levelData, int playerXP, const DataManager* data) {
    LevelData = levelData;
    const auto* staticData = Data(data);
    if (!staticData) return;
    const auto& levels = staticData->LevelProgressContainer();
    const auto& karts = staticData->KartsData();
    const auto* localization = OptionalService<LocalizationManager>();
    // Counts the cards actually made, so a reward whose template failed does not use up a place.
    auto room = [&] { return static_cast<int>(_cards.size()) < MAX_CARDS; };

    // Level 1 gets no coin card, whatever its RewardSC says.
    if (LevelData.LevelIndex != 1 && room()) {
        if (auto* card = MakeCard<LevelProgressCardContext>(coinsCardTemplate))
            card->Init(::Model::StaticDatas::StaticSprites::Named(levels.coinsSprite), std::to_string(LevelData.RewardSC), LevelData, playerXP);
    }
    for (const auto& kart : karts.KartsCollection()) {
        if (!room()) break;
        // Default karts are left out even if their unlock level matches, so they are not presented
        // as a reward.
        if (kart.unlockLevel != LevelData.LevelIndex || levels.IsDefaultKart(kart.id)) continue;
        if (auto* card = MakeCard<LevelProgressKartCardContext>(kartCardTemplate))
            card->Init(kart, localization, LevelData, playerXP);
    }
    for (const auto& entry : LevelData.KartParts) {
        if (!room()) break;
        const auto* kart = karts.Get(entry.first);
        // Parts of a kart that the static data does not know are skipped without taking a place.
        if (!kart) continue;
        if (auto* card = MakeCard<LevelProgressKartPartsCardContext>(kartPartsCardTemplate))
            card->Init(entry, *kart, localization, LevelData, playerXP);
    }
    CreateRewards(playerXP);
}

void LevelRewardsContainerContext::CreateRewards(int playerXP) {
    for (auto* card : _cards) card->SetActiveCheckMark(LevelData, playerXP);
    // Only a column of exactly three cards is rearranged; other counts keep the grid's own
    // placement.
    if (_cards.size() != 3) return;
    // Three cards: the last one goes under the middle of the two above once the grid has placed it.
    Engine::Ref<LevelRewardsContainerContext> self(this);
    _centreLastCard = Utilities::DoActionNextFrame([self] {
        auto* column = self.Get();
        if (!column || column->_cards.empty()) return;
        Engine::UI::GridLayoutGroup* grid = column->gridContainer;
        // The grid (this layer has no size fitter beside it) would put the card back.
        if (grid) grid->SetEnabled(false);
        Engine::RectTransform* last = RectOf(column->_cards.back());
        // Half a cell is added to the x the grid has already given: with cells 200 wide the card
        // moves by 100. Running this before the grid has placed the card would shift it from the
        // wrong starting point.
        float half = grid ? grid->cellSize.x / 2 : 0;
        if (last) last->anchoredPosition.x += half;
    });
}

// Cancels the centring call if it has not run yet.
void LevelRewardsContainerContext::OnDestroy() { Utilities::KillCoroutine(_centreLastCard); }

// ---- Screen -------------------------------------------------------------------------------------

void LevelProgressDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("ProgressLabel", this, &LevelProgressDialogContext::ProgressLabel);
    table.Add("IsMaximumLevel", this, &LevelProgressDialogContext::IsMaximumLevel);
    table.Add("ContinueBtnLabel", this, &LevelProgressDialogContext::ContinueBtnLabel);
}

// Without a signed-in user's progress the screen treats the player as having 0 XP.
int LevelProgressDialogContext::PlayerXP() const { return _progress ? _progress->ProgressData.XP : 0; }

// The order matters: PlayerXP needs _progress, CreateLevelItems needs the XP, and UpdateUI returns
// early unless a current point has been found. Enable comes last, once _state and the user are
// available to it.
void LevelProgressDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    SetIgnoreSafeArea(true);
    _dataManager = OptionalService<DataManager>();
    if (_dataManager && _dataManager->CurrentUser()) {
        ::Model::User* user = _dataManager->CurrentUser();
        _progress = &user->ProgressContainer();
        Engine::Ref<LevelProgressDialogContext> self(this);
        // The handler holds a checked reference instead of a bare pointer, and the token is kept
        // so that Destroy can end the subscription.
        _progressToken = _progress->OnUpdate.Subscribe([self](::Model::UserProgressContainer&) {
            if (auto* dialog = self.Get()) dialog->OnUserProgressUpdateHandler();
        });
        _tutorialLevelProgressIsDone = user->TutorialDataContainer().GetTutorialUserData().TutorialLevelProgressIsDone;
    }
    _state = std::dynamic_pointer_cast<LevelProgressDialogState>(state);
    // The bar starts empty and gets its real width from SetBarValue on the next frame.
    if (barFillImage) barFillImage->sizeDelta.x = 0;
    CreateLevelItems();
    UpdateUI();
    RefreshLevelProgress();
    Enable();
}

void LevelProgressDialogContext::CreateLevelItems() {
    const auto* table = Table(_dataManager);
    // A road needs at least two rows, a current and a next one. With fewer, no items are created,
    // and UpdateUI stops at the same test.
    if (!table || table->progressLevelDatas.size() < 2) return;
    int xp = PlayerXP();
    const LevelProgressData& current = table->GetCurrentLevel(xp);
    for (const auto& row : table->progressLevelDatas) {
        Engine::GameObject* pointObject =
            Engine::UI::ViewTemplates::Instantiate(levelPointTemplate, barContainer ? barContainer : transform());
        auto* point = pointObject ? pointObject->GetComponent<LevelPointContext>() : nullptr;
        Engine::GameObject* columnObject =
            Engine::UI::ViewTemplates::Instantiate(rewardsColumnTemplate, rewardsContainer ? rewardsContainer : transform());
        auto* column = columnObject ? columnObject->GetComponent<LevelRewardsContainerContext>() : nullptr;
        // Building stops at the first row whose templates do not yield both view models, because
        // the same templates serve each row and the next would fail alike.
        if (!point || !column) {
            Engine::Debug::LogError("The levels road's point or column template has no view model");
            return;
        }
        point->Init(row, xp, reachedPointdSprite, notReachedPointSprite);
        column->Init(row, xp, _dataManager);
        _levelPointItems.push_back(point);
        _levelRewardsContainers.push_back(column);
        // Remembers the point and column of the current level; the label, bar, highlight and
        // scroll position are all worked out from these two.
        if (IsCurrentLevel(row, current)) {
            point->SetAsCurrentLevel();
            _currLevelPoint = point;
            _curLevelRewardContainer = column;
        }
    }
}

// Can run many times while the dialog is open. It reuses the existing points and columns, and
// replaces the queued layout steps instead of adding to them.
void LevelProgressDialogContext::UpdateUI() {
    const auto* table = Table(_dataManager);
    if (!table || table->progressLevelDatas.size() < 2 || !_currLevelPoint) return;
    int xp = PlayerXP();
    const LevelProgressData& current = table->GetCurrentLevel(xp);
    const LevelProgressData& next = table->GetNextLevel(xp);
    // On the last level the table has no higher row to offer, so a next index that is not above
    // the current one means the maximum is reached. For example, 10 against 10 sets the flag, 9
    // against 10 does not.
    _isMaximumLevel = current.LevelIndex >= next.LevelIndex;
    OnPropertyChanged(this, &LevelProgressDialogContext::IsMaximumLevel);
    _nextLevelPoint = nullptr;
    for (auto* point : _levelPointItems)
        if (point->LevelData.ReachXPBorder == next.ReachXPBorder) _nextLevelPoint = point;
    // Falling back to the current point keeps the pointer valid for the code below and makes the
    // span 0, which SetBarValue treats as a full bar.
    if (!_nextLevelPoint) _nextLevelPoint = _currLevelPoint;

    if (auto* root = dynamic_cast<Engine::RectTransform*>(transform())) Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(root);
    // Steps still waiting from an earlier update are dropped, so two updates within one frame do
    // not start the layout work twice.
    StopPendingCalls();
    NextFrame([this] { SetProgressTitlePosition(); });
    NextFrame([this] { SetBarValue(); });
    NextFrame([this] { SetBarHeight(); });
    NextFrame([this] { SetCurrentColumnHighlight(); });
    NextFrame([this] { CentreOnCurrentLevel(); });

    int currentBorder = _currLevelPoint->LevelData.ReachXPBorder;
    int span = _nextLevelPoint->LevelData.ReachXPBorder - currentBorder;
    // Shows progress inside the current level, not total XP: with borders 100 and 300, 150 XP
    // gives "50/200".
    _progressLabel = std::to_string(xp - currentBorder) + "/" + std::to_string(span);
    OnPropertyChanged(this, &LevelProgressDialogContext::ProgressLabel);
}

// Steps capture the dialog as a bare pointer, so they may run only through this wrapper, which
// checks the reference first. The handle is kept for StopPendingCalls.
void LevelProgressDialogContext::NextFrame(std::function<void()> step) {
    Engine::Ref<LevelProgressDialogContext> self(this);
    _pendingCalls.push_back(Utilities::DoActionNextFrame([self, step = std::move(step)] {
        if (self.Get()) step();
    }));
}

std::size_t LevelProgressDialogContext::PendingFrameCalls() const {
    // Finished calls stay in the list until StopPendingCalls clears it, so the list's size alone
    // would overstate what is pending.
    return std::count_if(_pendingCalls.begin(), _pendingCalls.end(), [](const auto& h) { return h.IsRunning(); });
}

void LevelProgressDialogContext::StopPendingCalls() {
    for (auto& call : _pendingCalls) Utilities::KillCoroutine(call);
    _pendingCalls.clear();
}

void LevelProgressDialogContext::SetProgressTitlePosition() {
    Engine::RectTransform* current = RectOf(_currLevelPoint);
    Engine::RectTransform* next = RectOf(_nextLevelPoint);
    if (!progressTitlePos || !current || !next) return;
    // Places the title halfway between the two points: x values of 200 and 400 give 300. On the
    // maximum level with no separate next point, both are the same and the title sits on it.
    progressTitlePos->anchoredPosition.x = (current->anchoredPosition.x + next->anchoredPosition.x) / 2;
}

void LevelProgressDialogContext::SetBarValue() {
    if (!barFillImage) return;
    // There is no next point to measure towards at the maximum level, so the fill takes the full
    // width of the background.
    if (_isMaximumLevel) {
        if (barBGImage) barFillImage->sizeDelta.x = barBGImage->rect().width;
        return;
    }
    Engine::RectTransform* current = RectOf(_currLevelPoint);
    Engine::RectTransform* next = RectOf(_nextLevelPoint);
    if (!current || !next) return;
    int currentBorder = _currLevelPoint->LevelData.ReachXPBorder;
    int span = _nextLevelPoint->LevelData.ReachXPBorder - currentBorder;
    // The cast comes before the division, as integers would give 0 for every unfinished level.
    // Borders 100 and 300 with 150 XP give 0.25; the clamp keeps XP outside the two borders from
    // pushing the bar past either point, and a span of 0 counts as full.
    float t = span > 0 ? std::clamp(static_cast<float>(PlayerXP() - currentBorder) / span, 0.0f, 1.0f) : 1.0f;
    float currentX = current->anchoredPosition.x;
    float nextX = next->anchoredPosition.x;
    // Turns the point between the two levels into a width by subtracting the fill's own x. Points
    // at 200 and 400 with t of 0.25 meet at 250; a fill starting at 20 is then 230 wide, plus
    // POINT_IMAGE_OFFSET.
    barFillImage->sizeDelta.x = currentX + (nextX - currentX) * t - barFillImage->anchoredPosition.x + POINT_IMAGE_OFFSET;
}

void LevelProgressDialogContext::SetBarHeight() {
    if (barContainer && middleBackgound) barContainer->sizeDelta.y = middleBackgound->rect().height;
}

void LevelProgressDialogContext::SetCurrentColumnHighlight() {
    Engine::RectTransform* column = RectOf(_curLevelRewardContainer);
    if (!currLevelBgImage || !column) return;
    // The single highlight image is moved into the current column and made its first child, so the
    // column's cards are drawn over it.
    currLevelBgImage->SetParent(column, false);
    currLevelBgImage->SetAsFirstSibling();
    // Shifts the image left by half of its extra width, so a 240 wide image in a 200 wide column
    // gets x = -20.
    currLevelBgImage->anchoredPosition.x = (currLevelBgImage->rect().width - column->rect().width) * -0.5f;
}

void LevelProgressDialogContext::CentreOnCurrentLevel() {
    if (!scrollRect || !scrollRect->content || _levelRewardsContainers.empty() || !_currLevelPoint) return;
    Engine::RectTransform* first = RectOf(_levelRewardsContainers.front());
    Engine::RectTransform* layout = RectOf(horizontalLayoutGroup);
    auto* root = dynamic_cast<Engine::RectTransform*>(transform());
    if (!first || !root) return;
    float level = static_cast<float>(_currLevelPoint->LevelData.LevelIndex);
    float width = first->rect().width;
    float spacing = horizontalLayoutGroup ? horizontalLayoutGroup->spacing : 0;
    float layoutX = layout ? layout->anchoredPosition.x : 0;
    // Level indexes count from 1, so level 1 adds one width and no spacing. The first column's
    // width stands for all of them. With width 200, spacing 20, level 3, layout x 0, first column
    // x 100 and a 1000 wide screen, the target is -(600 + 40 - 0 + 100 - 500) = -240.
    float target = -(width * level + spacing * (level - 1) - layoutX + first->anchoredPosition.x - root->rect().width / 2);
    // Each update starts a new scroll tween, so earlier ones are killed first; otherwise two would
    // pull the content towards different targets.
    if (_centreTween) _centreTween->Kill();
    Tweening::TweenManager::KillByTarget(scrollRect);
    Engine::RectTransform* content = scrollRect->content;
    Tweening::TweenManager::KillByTarget(content);
    // Only x is animated; the content's present y is passed back in as the goal.
    _centreTween = Tweening::DOAnchorPos(content, Engine::Vector2(target, content->anchoredPosition.y), CENTRE_DURATION);
}

void LevelProgressDialogContext::RefreshLevelProgress() {
    // Asks the backend data for a refresh only when the progress container says it is due. The
    // screen is already drawn from the values at hand and does not wait for the answer.
    if (_progress && _dataManager && _progress->NeedToUpdate()) _dataManager->UpdateUserData();
}

void LevelProgressDialogContext::OnUserProgressUpdateHandler() { UpdateUI(); }

void LevelProgressDialogContext::Enable() {
    BaseDialogContext::Enable();
    // The button's label depends on whether all daily rewards are claimed. With no rewards manager
    // they count as unclaimed, matching the test in ContinueBtnClick, so label and destination
    // agree. A dialog opened without its own state type leaves the label alone.
    if (_state) {
        auto* rewards = OptionalService<DailyRewardsManager>();
        bool claimed = rewards && rewards->IsAllRewardsClaimed();
        _continueBtnLabel = GetTranslation(claimed ? "gameplay_final_screen_lobby" : "gameplay_menu_continue");
        OnPropertyChanged(this, &LevelProgressDialogContext::ContinueBtnLabel);
    }
    if (auto* panels = OptionalService<ResourcePanelManager>(); panels && panels->ResourcePanel())
        panels->ResourcePanel()->Enable();
    // The level-progress lesson, until the player has seen it once (read again at every enable:
    // the lesson marks it done while this screen is open).
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    if (user) _tutorialLevelProgressIsDone = user->TutorialDataContainer().GetTutorialUserData().TutorialLevelProgressIsDone;
    // The lesson is started only for a known user, because without one there is no record of
    // whether it has been seen.
    if (user && !_tutorialLevelProgressIsDone)
        if (auto* tutorial = OptionalService<TutorialManager>())
            tutorial->ChangeTutorialSection(Enumerators::TutorialSectionType::LevelProgress,
                                            Enumerators::TutorialStageState::Started);
}

void LevelProgressDialogContext::ContinueBtnClick() {
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (!dialogs) return;
    auto* rewards = OptionalService<DailyRewardsManager>();
    // Tested at the moment of the click, so rewards claimed since the label was set still lead to
    // the lobby.
    if (rewards && rewards->IsAllRewardsClaimed()) {
        // Everything is closed before the lobby opens; in the opposite order the lobby would be
        // closed as well.
        dialogs->CloseAll();
        dialogs->Open(Dialogs::DialogTypeId::LobbyDialog);
        return;
    }
    // With rewards left to claim, their dialog is opened without closing the others first.
    dialogs->Open(Dialogs::DialogTypeId::DailyRewardsDialog);
}

void LevelProgressDialogContext::BackBtnClick() {
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (!dialogs) return;
    // Going back leads to the lobby whatever the state of the daily rewards.
    dialogs->CloseAll();
    dialogs->Open(Dialogs::DialogTypeId::LobbyDialog);
}

void LevelProgressDialogContext::Destroy() {
    BaseDialogContext::Destroy();
    // The progress container belongs to the user and can outlive this dialog, so the handler is
    // taken off it here. Setting the token to 0 makes a second Destroy skip this step.
    if (_progress && _progressToken) _progress->OnUpdate.Unsubscribe(_progressToken);
    _progressToken = 0;
    if (scrollRect) {
        // The scroll tween writes to the content's position, so it is stopped on both possible
        // targets and through its own handle before the view goes away.
        Tweening::TweenManager::KillByTarget(scrollRect);
        if (scrollRect->content) Tweening::TweenManager::KillByTarget(scrollRect->content);
    }
    if (_centreTween) _centreTween->Kill();
    StopPendingCalls();
}

}  // namespace Marvane::Contexts::LevelProgress
