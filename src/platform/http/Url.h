#pragma once

#include <string>
#include <string_view>

namespace Http {

// The address without its query and fragment, for logs: queries may carry access keys.
std::string WithoutQuery(std::string_view url);

// Resolves a relative path against a base address the way a browser does for a path without a
// scheme: a base ending in "/" gets the path appended, otherwise the base's last segment is replaced.
// The base's query and fragment are dropped.
std::string ResolveRelative(std::string_view base, std::string_view relative);

// True for an absolute "http://" or "https://" address with a host.
bool IsWebAddress(std::string_view url);

// Percent-encodes a query value; unreserved characters and "=" (the padding of Base64 keys) stay.
std::string EscapeQueryValue(std::string_view value);

}  // namespace Http
