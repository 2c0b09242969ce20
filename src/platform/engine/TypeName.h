#pragma once

#include <string>
#include <string_view>

namespace TypeNameDetail {
// Outside every named namespace, so the compiler spells the type in full.
template <typename T>
std::string_view PrettyFunction() {
    return __PRETTY_FUNCTION__;
}
}  // namespace TypeNameDetail

namespace Engine {

// The full name of a type with its namespace, dotted ("Marvane.Dialogs.DialogManager"), as the
// registry's messages and logs print it.
template <typename T>
std::string FullTypeName() {
    std::string_view f = TypeNameDetail::PrettyFunction<T>();
    auto start = f.find("T = ") + 4;
    auto end = f.find_first_of(";]", start);
    std::string name(f.substr(start, end - start));
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "::") == 0) {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

// The type's name without its namespace.
template <typename T>
std::string ShortTypeName() {
    std::string full = FullTypeName<T>();
    auto dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

}  // namespace Engine
