#pragma once

namespace Model {
class User;
}

namespace Model::Commands {

// Every change of the player mirror is made by a command: built with what the change needs and
// executed at once. A command is used once; nothing queues, stores or replays it.
class BaseCommand {
public:
    virtual ~BaseCommand() = default;
    virtual void Execute() = 0;
};

// A command that changes one player's mirror (callers pass DataManager's current user).
class BaseUserCommand : public BaseCommand {
public:
    explicit BaseUserCommand(::Model::User& user_) : user(user_) {}

    ::Model::User& GetUser() const { return user; }

protected:
    ::Model::User& user;
};

}  // namespace Model::Commands
