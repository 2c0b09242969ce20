#pragma once

#include "platform/net/NetworkState.h"
#include "platform/net/NetworkTransform.h"

namespace Marvane {

// The replicated state of a kart, written by the peer that drives it.
class IKartState : public virtual IState {
public:
    // The kart object's position (rotation off), smoothed on proxies, snapping past 22.
    virtual NetworkTransform& Transform() = 0;
    // Local rotation of the kart's turning body part (a quaternion, to within 0.13 degree); not smoothed.
    virtual Engine::Quaternion Rotation() const = 0;
    virtual void SetRotation(Engine::Quaternion value) = 0;
    // 0..2047.
    virtual int Health() const = 0;
    virtual void SetHealth(int value) = 0;
    // Pickup kind number of the held weapon, -1 for none; -1..255.
    virtual int Weapon() const = 0;
    virtual void SetWeapon(int value) = 0;
    // Pickup kind number of the held booster, -1 for none; -1..255.
    virtual int Booster() const = 0;
    virtual void SetBooster(int value) = 0;
    virtual bool Active() const = 0;
    virtual void SetActive(bool value) = 0;
    virtual bool Invincible() const = 0;
    virtual void SetInvincible(bool value) = 0;
    virtual bool CanMove() const = 0;
    virtual void SetCanMove(bool value) = 0;
    // -3..3, carried in steps of 0.01.
    virtual float EnginePitch() const = 0;
    virtual void SetEnginePitch(float value) = 0;
    // The vehicle's speed magnitude; carried to three significant digits, smoothed on proxies.
    virtual float VelocityMagnitude() const = 0;
    virtual void SetVelocityMagnitude(float value) = 0;
};

class KartState final : public NetworkState, public IKartState {
public:
    static constexpr int TypeIdValue = 45;
    enum PropertyIndex : int {
        TransformProperty,
        RotationProperty,
        HealthProperty,
        WeaponProperty,
        BoosterProperty,
        ActiveProperty,
        InvincibleProperty,
        CanMoveProperty,
        EnginePitchProperty,
        VelocityMagnitudeProperty,
    };

    KartState();
    static const TypeDescriptor& StaticDescriptor();

    NetworkTransform& Transform() override { return _transform; }
    NetworkTransform* Binding() override { return &_transform; }
    Engine::Quaternion Rotation() const override { return RotationValue(RotationProperty); }
    void SetRotation(Engine::Quaternion value) override { SetRotationValue(RotationProperty, value); }
    int Health() const override { return IntValue(HealthProperty); }
    void SetHealth(int value) override { SetIntValue(HealthProperty, value); }
    int Weapon() const override { return IntValue(WeaponProperty); }
    void SetWeapon(int value) override { SetIntValue(WeaponProperty, value); }
    int Booster() const override { return IntValue(BoosterProperty); }
    void SetBooster(int value) override { SetIntValue(BoosterProperty, value); }
    bool Active() const override { return BoolValue(ActiveProperty); }
    void SetActive(bool value) override { SetBoolValue(ActiveProperty, value); }
    bool Invincible() const override { return BoolValue(InvincibleProperty); }
    void SetInvincible(bool value) override { SetBoolValue(InvincibleProperty, value); }
    bool CanMove() const override { return BoolValue(CanMoveProperty); }
    void SetCanMove(bool value) override { SetBoolValue(CanMoveProperty, value); }
    float EnginePitch() const override { return FloatValue(EnginePitchProperty); }
    void SetEnginePitch(float value) override { SetFloatValue(EnginePitchProperty, value); }
    float VelocityMagnitude() const override { return FloatValue(VelocityMagnitudeProperty); }
    void SetVelocityMagnitude(float value) override { SetFloatValue(VelocityMagnitudeProperty, value); }

private:
    NetworkTransform _transform{*this, TransformProperty};
};

}  // namespace Marvane
