#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/IService.h"
#include "app/TypeName.h"
#include "platform/engine/Event.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace Marvane {

// A table of services keyed by their exact type, walked in insertion order.
class ServiceLocatorBase {
public:
    ServiceLocatorBase();
    virtual ~ServiceLocatorBase();
    ServiceLocatorBase(const ServiceLocatorBase&) = delete;
    ServiceLocatorBase& operator=(const ServiceLocatorBase&) = delete;

    // Registers `service` under T. None logs an error and registers nothing; a service that is
    // not a T, or a second registration of T, is a programming error and throws.
    template <typename T>
    void Add(IService* service) {
        if (service == nullptr) {
            Engine::Debug::LogError("Attempting to add NULL service!");
            return;
        }
        if (dynamic_cast<T*>(service) == nullptr)
            throw std::logic_error("Service " + DescribeService(service) +
                                   " has not implemented the interface: " + FullTypeName<T>());
        AddEntry(std::type_index(typeid(T)), FullTypeName<T>(), service);
    }
    // Registers a service the registry constructs and then owns.
    template <typename T>
    T* AddOwned(std::unique_ptr<T> service) {
        T* raw = service.get();
        Add<T>(raw);
        _owned.push_back(std::unique_ptr<IService>(service.release()));
        return raw;
    }

    // Init on every service in registration order.
    void InitServices();
    virtual void Dispose();
    std::size_t Count() const { return _order.size(); }
    // Full type names in registration order.
    std::vector<std::string> RegisteredNames() const;

protected:
    // The service under `type`; none (with `registered` true) when it was a scene component
    // that its scene has destroyed.
    IService* Find(std::type_index type, bool& registered) const;
    void DisposeServices();

private:
    void AddEntry(std::type_index type, std::string name, IService* service);
    static std::string DescribeService(IService* service);

public:
    struct Entry {
        std::type_index type;
        std::string name;
        IService* service;
        // Scene components may be destroyed by their scene before the registry is disposed.
        bool isSceneObject = false;
        std::weak_ptr<Engine::ObjectLife> sceneLife;
        bool IsGone() const;
    };
private:
    std::vector<Entry> _order;
    std::unordered_map<std::type_index, std::size_t> _byType;  // index into _order
    std::vector<std::unique_ptr<IService>> _owned;
};

// The one registry of the program: every long-lived service, created, initialised and disposed
// in one fixed order (several services rely on it in their Init).
class ServiceLocator : public ServiceLocatorBase {
public:
    // The registry, created on first access.
    static ServiceLocator* Instance();
    // True while a registry exists.
    static bool Exists();
    // Puts `registry` (may be none) in the place of the process's registry and hands back the one
    // that was there. For tests that run several peers in one process, each with its services.
    static std::unique_ptr<ServiceLocator> Exchange(std::unique_ptr<ServiceLocator> registry);

    // The service registered under exactly T; none when no registry exists. Throws when the
    // registry exists but has no T (a programming error).
    template <typename T>
    static T* Get() {
        ServiceLocator* registry = _instance.get();
        if (!registry) return nullptr;
        bool registered = false;
        IService* service = registry->Find(std::type_index(typeid(T)), registered);
        if (!registered) throw std::runtime_error("Service " + FullTypeName<T>() + " is not registered!");
        return static_cast<T*>(service);
    }
    // As Get, but none (never a throw) when the registry has no T: for holders that outlive
    // registries or run without one.
    template <typename T>
    static T* TryGet() {
        ServiceLocator* registry = _instance.get();
        if (!registry) return nullptr;
        bool registered = false;
        IService* service = registry->Find(std::type_index(typeid(T)), registered);
        return registered ? static_cast<T*>(service) : nullptr;
    }

    // Registers the 37 services in their order, initialises them in that order, raises Initialized.
    void Init();
    // Raises Disposing, disposes every service in registration order (not reversed), then drops
    // the registry so Get returns none.
    void Dispose() override;

    static Engine::Event<>& Initialized();
    static Engine::Event<>& Disposing();

private:
    static inline std::unique_ptr<ServiceLocator> _instance;
    bool _initialized = false;
};

}  // namespace Marvane
