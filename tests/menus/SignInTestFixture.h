/*
 * Test doubles and a fixture for sign-in tests that run with no network. While the HTTP double is
 * installed, requests the services send pile up in a list, and the test picks the one to answer by
 * its index, so it decides the order and outcome of replies. The fixture builds on the dialog
 * world, adds the device and authentication services, and counts logouts through an event
 * subscription. Credentials are cleared on both sides of a test, because the state they live in
 * outlasts the fixture.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/dialogs/DialogTestFixture.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendSession.h"
#include "backend/DeviceManager.h"
#include "backend/LoginTypeSaver.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "menus/MenuViews.h"
#include "menus/SignInViews.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/http/HttpClient.h"
#include "platform/mobile/GameServices.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace SignInTest {

// The process's HTTP client while it lives: keeps what is sent until the test answers it.
class PendingHttp : public Http::IHttpClient {
public:
    struct Request {
        Http::HttpRequest request;
        Http::Completion completion;
        bool finished = false;
    };

    // Installs itself as the process-wide client, so two of these must not overlap: the destructor
    // of either one clears the override for both.
    PendingHttp() { Http::HttpClient::Override(this); }
    ~PendingHttp() override { Http::HttpClient::Override(nullptr); }

    Http::RequestId Send(Http::HttpRequest request, Http::Completion onComplete) override {
        sent.push_back(Request{std::move(request), std::move(onComplete)});
        // The id is the size after the push, so it is the index plus one: the first request sits
        // at index 0 and gets id 1. Abort subtracts the one again.
        return sent.size();
    }
    // An abort still runs the completion, with status 0 and the aborted error. Id 0 wraps to the
    // largest size_t and falls out at the bounds check in Complete.
    void Abort(Http::RequestId id) override { Complete(id - 1, Http::HttpResponse{0, "", Http::kAbortedError}); }
    void Poll() override {
        // The queue is moved out before it runs, so an action that defers another one adds to the
        // fresh queue. The new action waits for the next Poll, and the loop's vector does not
        // change under it.
        auto deferred = std::move(_deferred);
        _deferred.clear();
        for (auto& action : deferred) action();
    }
    std::size_t RunningCount() const override {
        std::size_t running = 0;
        for (const auto& r : sent) running += r.finished ? 0 : 1;
        return running;
    }
    void Defer(std::function<void()> action) override { _deferred.push_back(std::move(action)); }

    void Complete(std::size_t index, const Http::HttpResponse& response) {
        // A request is answered at most once; a second answer, or an index nothing was sent for,
        // is ignored.
        if (index >= sent.size() || sent[index].finished) return;
        // Marked before the callback runs, so an abort of the same request from inside the
        // callback does nothing.
        sent[index].finished = true;
        // The callback is copied out first, because it may send a follow-up request, and growing
        // the vector would move the stored one while it is running.
        if (auto completion = sent[index].completion) completion(response);
    }
    // A backend sign-in that succeeds for `playerId`.
    void ReplySignIn(std::size_t index, const std::string& playerId, bool newlyCreated) {
        // The ticket and entity token derive from the player id: for "P1" they are "ticket-P1" and
        // "token-P1". The entity token is nested one level deeper, under a key of the same name.
        nlohmann::json data = {{"PlayerId", playerId},
                               {"SessionTicket", "ticket-" + playerId},
                               {"NewlyCreated", newlyCreated},
                               {"EntityToken", {{"EntityToken", "token-" + playerId}}}};
        Complete(index, Http::HttpResponse{200, nlohmann::json{{"code", 200}, {"status", "OK"}, {"data", data}}.dump(), ""});
    }
    void Fail(std::size_t index, const std::string& error) { Complete(index, Http::HttpResponse{0, "", error}); }

    std::vector<Request> sent;

private:
    std::vector<std::function<void()>> _deferred;
};

// A platform account whose sign-in prompt never answers, so the Google sign-in stays running.
class SilentGameServices : public Mobile::DesktopGameServices {
public:
    bool IsAvailable() const override { return true; }
    void Authenticate(Mobile::SignInInteractivity, std::function<void(Mobile::SignInStatus)>) override {}
};

// The dialog world with the sign-in service, the device service and the sign-in views; backend
// calls go to a PendingHttp and nobody is signed in.
class SignInFixture : public DialogTest::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        Marvane::Contexts::MenuViews::RegisterAll();
        Marvane::Contexts::SignInViews::RegisterAll();
        // Other fixtures of this binary put a plain screen under the lobby's name.
        Marvane::Contexts::SignInViews::RegisterLobby();
        http = std::make_unique<PendingHttp>();
        // Comes before the services exist, so their Init does not find credentials left by an
        // earlier test.
        Marvane::BackendSession::ForgetAllCredentials();
        auto* registry = Marvane::ServiceLocator::Instance();
        // The registry owns both services; the fixture keeps plain pointers that are good only
        // while the registry holds them.
        devices = registry->AddOwned(std::make_unique<Marvane::DeviceManager>());
        auth = registry->AddOwned(std::make_unique<Marvane::UserAuthenticationManager>());
        devices->Init();
        auth->Init();
        logoutToken = auth->OnLogout.Subscribe([this] { ++logouts; });
    }

    void TearDown() override {
        Marvane::BackendDirectAPI::OnLogoutHandler();
        Marvane::BackendSession::ForgetAllCredentials();
        // Drops a platform account a test may have put in place, such as the silent one.
        Mobile::GameServices::SetCurrent(nullptr);
        Engine::Application::ResetQuit();
        DialogFixture::TearDown();
        // The client outlives the dialog world, so a service that sends or aborts while it is torn
        // down still reaches this double.
        http.reset();
    }

    static Marvane::Enumerators::AccountLoginType SavedKind() { return Marvane::LoginTypeSaver().LoadAccountLoginType(); }

    ::Model::User* User() const { return Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser(); }

    // The button at `path` under the top screen dialog.
    Engine::UI::Button* TopButton(const std::string& path) {
        auto* top = dynamic_cast<Marvane::Dialogs::BaseDialogContext*>(dialogs->GetLast());
        if (!top) return nullptr;
        Engine::Transform* at = top->transform()->Find(path);
        return at ? at->gameObject()->GetComponent<Engine::UI::Button>() : nullptr;
    }
    bool Press(const std::string& path) {
        Engine::UI::Button* button = TopButton(path);
        if (!button) return false;
        button->Press();
        return true;
    }

    std::unique_ptr<PendingHttp> http;
    Marvane::DeviceManager* devices = nullptr;
    Marvane::UserAuthenticationManager* auth = nullptr;
    int logouts = 0;
    Engine::EventToken logoutToken = 0;
};

}  // namespace SignInTest
