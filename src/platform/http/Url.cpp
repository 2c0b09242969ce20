/*
 * Checks, shortens, joins and escapes web addresses as plain text, without a full parse. The
 * functions keep no state, and ResolveRelative builds on WithoutQuery.
 */
#include "platform/http/Url.h"

#include <cctype>

namespace Http {

std::string WithoutQuery(std::string_view url) {
    auto cut = url.find_first_of("?#");
    // With neither mark present, cut is npos and substr returns the whole address.
    return std::string(url.substr(0, cut));
}

std::string ResolveRelative(std::string_view base, std::string_view relative) {
    std::string result = WithoutQuery(base);
    if (result.empty() || result.back() != '/') {
        auto scheme = result.find("://");
        auto lastSlash = result.rfind('/');
        if (lastSlash != std::string::npos && (scheme == std::string::npos || lastSlash > scheme + 2)) {
            result.resize(lastSlash + 1);
        } else {
            result.push_back('/');
        }
    }
    result.append(relative);
    return result;
}

bool IsWebAddress(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        // Demands at least one character after the prefix, which keeps url[hostStart] below in
        // range.
        if (url.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    std::size_t hostStart = 0;
    if (startsWith("http://")) {
        hostStart = 7;
    } else if (startsWith("https://")) {
        hostStart = 8;
    } else {
        return false;
    }
    char first = url[hostStart];
    return first != '/' && first != '?' && first != '#';
}

std::string EscapeQueryValue(std::string_view value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '=') {
            out.push_back(static_cast<char>(c));
        } else {
            // Works byte by byte: a blank becomes "%20", and a "%" already present becomes "%25".
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

}  // namespace Http
