/*
 * Finds a property by exact name in declaration order; the first duplicate wins.
 */
#include "platform/binding/PropertyTable.h"

namespace Binding {

const PropertyTable::Entry* PropertyTable::Find(std::string_view name) const {
    for (const Entry& e : _entries)
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace Binding
