/*
 * Turns view-model values carried in std::any into what a widget shows. Adapters are created by
 * name from one shared table, which starts with the built-in ones and grows through Register. The
 * two number-to-text adapters lean on ConvertValue, the general conversion, which answers an empty
 * std::any when it knows no way.
 */
#include "platform/binding/ValueAdapter.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Binding {

std::string FormatFloat(float value, const std::string& format) {
    std::size_t open = format.find("{0");
    std::size_t close = open == std::string::npos ? std::string::npos : format.find('}', open);
    if (open == std::string::npos || close == std::string::npos) return format;
    // For "{0:F1}" open is 0 and close is 5, so spec is ":F1" and 3.14159 is written as "3.1".
    std::string spec = format.substr(open + 2, close - open - 2);
    int decimals = -1;
    // A bare ":F" means two decimals. Any other spec leaves decimals at -1 and the number is
    // written with %g.
    if (spec.size() >= 2 && spec[0] == ':' && (spec[1] == 'F' || spec[1] == 'f'))
        decimals = spec.size() > 2 ? std::atoi(spec.c_str() + 2) : 2;
    char buffer[64];
    if (decimals >= 0)
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
    else
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return format.substr(0, open) + buffer + format.substr(close + 1);
}

namespace {

class BoolInvertAdapter : public IValueAdapter {
public:
    std::any Convert(const std::any& v, const std::any&) const override {
        // The pointer form of any_cast gives null on another type instead of throwing, so a value
        // that is not a bool converts to an empty one.
        const bool* b = std::any_cast<bool>(&v);
        return b ? std::any(!*b) : std::any();
    }
    // Inversion undoes itself, so both directions share one conversion.
    std::any ConvertBack(const std::any& v, const std::any& o) const override { return Convert(v, o); }
};

class IntToStringAdapter : public IValueAdapter {
public:
    std::any Convert(const std::any& v, const std::any&) const override { return ConvertValue(v, typeid(std::string)); }
};

class FloatToStringAdapter : public IValueAdapter {
public:
    std::any Convert(const std::any& v, const std::any& options) const override {
        // Going through ConvertValue first lets int and double values in as well; text and
        // booleans have no way to float and give an empty result.
        std::any f = ConvertValue(v, typeid(float));
        if (!f.has_value()) return {};
        const std::string* format = std::any_cast<std::string>(&options);
        return std::any(FormatFloat(std::any_cast<float>(f), format ? *format : "{0:F1}"));
    }
};

class StringNotEmptyAdapter : public IValueAdapter {
public:
    std::any Convert(const std::any& v, const std::any&) const override {
        const std::string* s = std::any_cast<std::string>(&v);
        // A value that is not a std::string counts as empty text, so the answer is a bool in every
        // case.
        return std::any(s != nullptr && !s->empty());
    }
};

// Built on first use, so a Register call from another file's static initialiser still finds a
// constructed table.
std::map<std::string, ValueAdapters::Factory>& Table() {
    static std::map<std::string, ValueAdapters::Factory> table{
        {"BoolInvertAdapter", [] { return std::make_unique<BoolInvertAdapter>(); }},
        {"IntToStringAdapter", [] { return std::make_unique<IntToStringAdapter>(); }},
        {"FloatToStringAdapter", [] { return std::make_unique<FloatToStringAdapter>(); }},
        {"StringNotEmptyAdapter", [] { return std::make_unique<StringNotEmptyAdapter>(); }},
    };
    return table;
}

}  // namespace

// Registering a name again replaces its factory, built-in ones included.
void ValueAdapters::Register(const std::string& name, Factory factory) { Table()[name] = std::move(factory); }

std::unique_ptr<IValueAdapter> ValueAdapters::Create(const std::string& name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second();
}

bool ValueAdapters::Has(const std::string& name) { return Table().count(name) > 0; }

std::any ConvertValue(const std::any& value, std::type_index wanted) {
    if (!value.has_value()) return {};
    if (std::type_index(value.type()) == wanted) return value;
    double number = 0;
    bool isNumber = true;
    // Numbers pass through double, which holds each 32-bit int and each float exactly.
    if (auto* i = std::any_cast<int>(&value)) number = *i;
    else if (auto* f = std::any_cast<float>(&value)) number = *f;
    else if (auto* d = std::any_cast<double>(&value)) number = *d;
    else isNumber = false;
    if (isNumber) {
        // lround takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        if (wanted == typeid(int)) return std::any(static_cast<int>(std::lround(number)));
        if (wanted == typeid(float)) return std::any(static_cast<float>(number));
        if (wanted == typeid(double)) return std::any(number);
        if (wanted == typeid(std::string)) {
            // An int skips %g, which keeps six significant digits and would turn 1234567 into
            // "1.23457e+06".
            if (value.type() == typeid(int)) return std::any(std::to_string(std::any_cast<int>(value)));
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%g", number);
            return std::any(std::string(buffer));
        }
    }
    if (auto* b = std::any_cast<bool>(&value); b && wanted == typeid(std::string))
        return std::any(std::string(*b ? "True" : "False"));
    return {};
}

}  // namespace Binding
