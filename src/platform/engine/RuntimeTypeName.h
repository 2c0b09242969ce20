#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include <cxxabi.h>

namespace Engine {

// The full name of a type known only at run time (`typeid(*object)`), dotted like
// FullTypeName<T>() ("Marvane.Dialogs.SkinDialogState"); the compiler's own spelling when it
// cannot be read back.
inline std::string RuntimeTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
    if (status != 0 || !readable) return type.name();
    std::string name = readable.get();
    for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) name.replace(at, 2, ".");
    return name;
}

}  // namespace Engine
