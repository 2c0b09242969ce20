#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace Binding {

// Writes `value` into a "{0:F<n>}" or "{0}" placeholder of `format`; the text around it is kept
// (a format without a placeholder is returned as it is).
std::string FormatFloat(float value, const std::string& format);

// Converts a view-model value into the value a widget shows (and back, for two-way bindings).
// `options` are the adapter's editor-set options, whatever the adapter expects.
class IValueAdapter {
public:
    virtual ~IValueAdapter() = default;
    virtual std::any Convert(const std::any& value, const std::any& options) const = 0;
    virtual std::any ConvertBack(const std::any& value, const std::any& options) const { return value; }
};

// Adapters by type name, as bindings name them. Built in: "BoolInvertAdapter",
// "IntToStringAdapter", "FloatToStringAdapter" (options: a std::string format such as
// "{0:F1}", one decimal by default) and "StringNotEmptyAdapter".
class ValueAdapters {
public:
    using Factory = std::function<std::unique_ptr<IValueAdapter>()>;
    static void Register(const std::string& name, Factory factory);
    // None for an empty or unknown name.
    static std::unique_ptr<IValueAdapter> Create(const std::string& name);
    static bool Has(const std::string& name);
};

// The conversions a binding makes by itself when the two ends differ in type: between int,
// float and double, and from numbers and booleans to text. Returns an empty value when there
// is none.
std::any ConvertValue(const std::any& value, std::type_index wanted);

}  // namespace Binding
