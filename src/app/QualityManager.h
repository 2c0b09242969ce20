#pragma once

#include "app/IService.h"

namespace Marvane {

// The target frame rate: the player's choice between 30 and 60 frames per second, kept in the
// preference "Framerate"; vertical sync stays off so the target paces the loop.
class QualityManager : public Marvane::IService {
public:
    static constexpr const char* FRAMERATE_KEY = "Framerate";
    static constexpr int LOW_FRAMERATE = 30;
    static constexpr int HIGH_FRAMERATE = 60;

    // Vertical sync off; the stored rate (30 when absent) becomes the target.
    void Init() override;
    void Dispose() override {}

    // Applies the current rate again.
    void SetFramerate();
    // 30 when `isLow`, else 60; applied and stored.
    void SetLowFramerate(bool isLow);
    bool CheckIsLowFramerate() const { return _framerate == LOW_FRAMERATE; }
    int Framerate() const { return _framerate; }

private:
    int _framerate = LOW_FRAMERATE;
};

}  // namespace Marvane
