/*
 * Keeps the clipboard in one function-local static that is never null, so Current() can
 * dereference it unchecked even before any SetCurrent.
 */
#include "platform/mobile/Clipboard.h"

namespace Mobile {

namespace {
std::shared_ptr<IClipboard>& Slot() {
    static std::shared_ptr<IClipboard> clipboard = std::make_shared<InMemoryClipboard>();
    return clipboard;
}
}  // namespace

IClipboard& Clipboard::Current() { return *Slot(); }

void Clipboard::SetCurrent(std::shared_ptr<IClipboard> clipboard) {
    Slot() = clipboard ? std::move(clipboard) : std::make_shared<InMemoryClipboard>();
}

}  // namespace Mobile
