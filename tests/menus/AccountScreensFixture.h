#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SignInTestFixture.h"
#include "menus/GoogleLogin.h"
#include "menus/SettingsViews.h"
#include "menus/SupportDeskManager.h"
#include "platform/mobile/Clipboard.h"
#include "platform/mobile/SupportService.h"

namespace AccountTest {

using UI::Contexts::AccountSettings::GoogleLogin;

// The platform account as the screens see it, answered by the test: a link waits until the test
// accepts or refuses it; an interactive sign-in answers at once with `signInPlayer` (or fails
// when it is empty); sign-out always succeeds.
class FakeGoogleLogin : public GoogleLogin {
public:
    void Link(bool unlinkDeviceId, LogCallback, std::function<void()> onSuccess, TextCallback onError) override {
        ++links;
        unlinkRequested = unlinkDeviceId;
        _linkSuccess = std::move(onSuccess);
        _linkError = std::move(onError);
    }
    void AcceptLink() {
        signedIn = true;
        if (auto done = std::exchange(_linkSuccess, nullptr)) done();
    }
    void RefuseLink(const std::string& error) {
        if (auto fail = std::exchange(_linkError, nullptr)) fail(error);
    }
    void ExecuteLogIn(bool createAccount, LogCallback, SuccessCallback onSuccess, ErrorCallback onError) override {
        signIns.push_back(createAccount);
        if (signInPlayer.empty()) {
            if (onError) onError({FailureText("Canceled"), Marvane::AuthenticationStatus::AuthenticationStatusEnum::Canceled});
            return;
        }
        signedIn = true;
        GameBackend::LoginResult result;
        result.PlayerId = signInPlayer;
        result.SessionTicket = "ticket-" + signInPlayer;
        if (onSuccess) onSuccess(result);
    }
    void ExecuteLogOut(std::function<void(bool)> callback) override {
        ++signOuts;
        signedIn = false;
        if (callback) callback(false);
    }
    bool IsAuthenticated() const override { return signedIn; }

    int links = 0;
    bool unlinkRequested = false;
    std::vector<bool> signIns;
    int signOuts = 0;
    bool signedIn = false;
    std::string signInPlayer = "P-google";

private:
    std::function<void()> _linkSuccess;
    TextCallback _linkError;
};

// The sign-in world with the account screen's template, the support desk over a fresh desktop
// support client, a fresh in-memory clipboard, and a FakeGoogleLogin in the sign-in service.
// The player is "P1", named "Racer".
class AccountScreensFixture : public SignInTest::SignInFixture {
protected:
    void SetUp() override {
        SignInFixture::SetUp();
        Marvane::Contexts::SettingsViews::RegisterAll();
        clipboard = std::make_shared<Mobile::InMemoryClipboard>();
        Mobile::Clipboard::SetCurrent(clipboard);
        supportClient = std::make_shared<Mobile::DesktopSupportService>();
        Mobile::SupportService::SetCurrent(supportClient);
        auto fake = std::make_unique<FakeGoogleLogin>();
        google = fake.get();
        auth->SetGoogleLogin(std::move(fake));
        support = Marvane::ServiceLocator::Instance()->AddOwned(std::make_unique<Marvane::SupportDeskManager>());
        support->Init();
        User()->backendPlayerId = "P1";
        User()->Name = "Racer";
    }
    void TearDown() override {
        SignInFixture::TearDown();
        Mobile::Clipboard::SetCurrent(nullptr);
        Mobile::SupportService::SetCurrent(nullptr);
    }

    // The support client's calls of one operation, in order.
    std::vector<Mobile::DesktopSupportService::Call> Calls(const std::string& operation) const {
        std::vector<Mobile::DesktopSupportService::Call> found;
        for (const auto& call : supportClient->Calls())
            if (call.operation == operation) found.push_back(call);
        return found;
    }

    std::shared_ptr<Mobile::InMemoryClipboard> clipboard;
    std::shared_ptr<Mobile::DesktopSupportService> supportClient;
    FakeGoogleLogin* google = nullptr;
    Marvane::SupportDeskManager* support = nullptr;
};

}  // namespace AccountTest
