/*
 * Keeps one background panel in step with three static events, so a screen can change it without
 * holding a pointer to it. Awake claims the instance slot and subscribes the handlers; a raised
 * event then ends in a new bound sprite, an image colour or the loading object's state. The sprite
 * reaches the view through the property table, while the colour is written straight to the image.
 * Start relies on the dialog manager fetched in Awake and ties the panel to the dialogs' safe
 * area, and in the gameplay scene that path also builds the cutout strips.
 */
#include "app/dialogs/BackGroundContext.h"

#include <exception>

#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/extensions/CanvasExtensions.h"
#include "app/widgets/SafeArea.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane {

void BackGroundContext::DeclareProperties(Binding::PropertyTable& t) {
    MonoContext::DeclareProperties(t);
    t.Add("BackGroundSprite", this, &BackGroundContext::BackGroundSprite, &BackGroundContext::SetBackGroundSprite);
}

// Null when this object's transform is not a RectTransform; the two sizing methods then do
// nothing.
Engine::RectTransform* BackGroundContext::Rect() const { return dynamic_cast<Engine::RectTransform*>(transform()); }

void BackGroundContext::SetBackGroundSprite(const Engine::UI::SpriteRef& sprite) {
    _backGroundSprite = sprite;
    // Raised after the store, so a binding that reads the getter in response gets the new sprite.
    OnPropertyChanged(this, &BackGroundContext::BackGroundSprite);
}

void BackGroundContext::ChangeImageColor(Engine::Color color, const Engine::UI::SpriteRef& sprite) {
    // Without an image only the colour is skipped; the sprite below is still stored and announced.
    if (_image) _image->color = color;
    SetBackGroundSprite(sprite);
}

void BackGroundContext::LoadingBackgroundChanged(bool value) {
    if (loadingBackground) loadingBackground->SetActive(value);
}

Engine::Color BackGroundContext::BackgroundColor() const { return _image ? _image->color : Engine::Color::White(); }

void BackGroundContext::SetPanelSize(Engine::Vector2 size) {
    auto* rect = Rect();
    if (!rect) return;
    // With both anchors on the parent's centre the size delta is the panel's full size: {800, 600}
    // gives 800 by 600 whatever the parent measures.
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->SetSizeDelta(size);
}

void BackGroundContext::SetDefaultPanelSize() {
    auto* rect = Rect();
    if (!rect) return;
    // Anchors on opposite corners with a zero delta make the panel as large as its parent.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->SetSizeDelta({0, 0});
}

void BackGroundContext::Awake() {
    try {
        // A second instance stops here: the first stays in the slot, and the second never sets
        // _registered, so its Start subscribes nothing.
        if (_instance) {
            Engine::Debug::Log("BackGroundContext Instance already exists!");
            return;
        }
        _instance = this;
        _registered = true;
        // A matchmaking server turns off just the canvas; the rest of the setup still runs.
        if (NetworkManager::IsMatchmakingServer())
            if (auto* canvas = GetComponent<Engine::UI::Canvas>()) canvas->SetEnabled(false);
        _image = GetComponent<Engine::UI::Image>();
        _dialogManager = ServiceLocator::Get<Dialogs::DialogManager>();
        _sceneManager = ServiceLocator::Get<SceneManager>();
        // The events are static and can outlive this object, so the handlers hold a checked
        // reference instead of a raw this; a raise after the object is gone does nothing.
        Engine::Ref<BackGroundContext> self(this);
        _spriteToken = onSpriteChanged.Subscribe([self](Engine::UI::SpriteRef s) {
            if (auto* b = self.Get()) b->SetSprite(s);
        });
        _imageToken = onImageChanged.Subscribe([self](Engine::Color c, Engine::UI::SpriteRef s) {
            if (auto* b = self.Get()) b->ChangeImageColor(c, s);
        });
        _loadingToken = onLoadingBackgroundChanged.Subscribe([self](bool v) {
            if (auto* b = self.Get()) b->LoadingBackgroundChanged(v);
        });
    } catch (const std::exception& e) {
        // A failure ends the setup at the step that threw and is logged instead of reaching the
        // caller.
        Engine::Debug::LogError(std::string("BackGroundContext: ") + e.what());
    }
}

void BackGroundContext::Start() {
    // The static flag is read here when Start runs; DisableOutsideSafeArea applies a later change
    // at once.
    if (!_registered || !DisableRendererOutsideSafeArea || !_dialogManager) return;
    Engine::Ref<BackGroundContext> self(this);
    _safeAreaToken = _dialogManager->OnDialogsSafeAreaFounded.Subscribe([self](SafeArea* safeArea) {
        if (auto* b = self.Get()) b->MakeSimilarToSafeArea(safeArea);
    });
}

void BackGroundContext::OnDestroy() {
    try {
        onSpriteChanged.Unsubscribe(_spriteToken);
        onImageChanged.Unsubscribe(_imageToken);
        onLoadingBackgroundChanged.Unsubscribe(_loadingToken);
        // The token belongs to the manager's event, so it is returned only while the service
        // registry still exists.
        if (_dialogManager && ServiceLocator::Exists()) _dialogManager->OnDialogsSafeAreaFounded.Unsubscribe(_safeAreaToken);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("BackGroundContext: ") + e.what());
    }
}

void BackGroundContext::MakeSimilarToSafeArea(SafeArea* safeArea) {
    if (!safeArea || !safeArea->RectTransform()) return;
    Extensions::CanvasExtensions::MakeSimilarTo(Rect(), safeArea->RectTransform());
    // Strips are made in the gameplay scene alone, and they hang under the dialogs canvas, not
    // under this panel.
    if (_sceneManager && _sceneManager->CurrentScene() == SceneType::Gameplay && _dialogManager)
        if (auto* canvas = _dialogManager->Canvas()) CreateSafeAreaCutouts(safeArea, canvas->transform());
}

void BackGroundContext::DisableOutsideSafeArea(bool value) {
    DisableRendererOutsideSafeArea = value;
    if (value) {
        // Fits to the safe area known now; a null one is ignored by the callee.
        if (_dialogManager) MakeSimilarToSafeArea(_dialogManager->DialogsSafeArea());
    } else {
        SetDefaultPanelSize();
        ClearCutouts();
    }
}

void BackGroundContext::ClearCutouts() {
    // A strip may already have been destroyed elsewhere, which leaves its reference empty, so each
    // is checked before Destroy.
    for (auto& strip : _cutouts)
        if (Engine::GameObject* go = strip.Get()) Engine::Object::Destroy(go);
    _cutouts.clear();
}

void BackGroundContext::CreateSafeAreaCutouts(SafeArea* safeArea, Engine::Transform* parent) {
    // Dropping the old strips first lets a repeated call replace them instead of stacking new ones
    // on top.
    ClearCutouts();
    const Engine::Vector2 min = safeArea->minAnchor, max = safeArea->maxAnchor;
    // Moves one corner of a strip and leaves the other as the template has it: setMin moves the
    // lower left corner, otherwise the upper right one moves.
    auto strip = [&](bool setMin, Engine::Vector2 anchor) {
        Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(cutoutTemplate, parent);
        if (!go) return;
        if (auto* rect = dynamic_cast<Engine::RectTransform*>(go->transform())) {
            if (setMin)
                rect->anchorMin = anchor;
            else
                rect->anchorMax = anchor;
            rect->SyncLayout();
        }
        _cutouts.emplace_back(go);
    };
    // One strip for each side with an inset, none where the safe area touches the edge. With max.x
    // = 0.95 the strip's lower left corner goes to {0.95, 0}, covering the right 5 %; with min.y =
    // 0.05 the upper right corner goes to {1, 0.05}, covering the bottom 5 %.
    if (max.x != 1) strip(true, {max.x, 0});
    if (max.y != 1) strip(true, {0, max.y});
    if (min.x != 0) strip(false, {min.x, 1});
    if (min.y != 0) strip(false, {1, min.y});
}

}  // namespace Marvane
