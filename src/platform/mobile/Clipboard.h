#pragma once

#include <memory>
#include <string>

namespace Mobile {

// The system clipboard: one text at a time, replaced by every copy.
class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual void CopyText(const std::string& text) = 0;
    // The text last copied; empty when nothing was.
    virtual std::string Text() const = 0;
};

// Headless there is no system clipboard: the text is kept in memory, with a count of the copies
// so tests see when one happened.
class InMemoryClipboard : public IClipboard {
public:
    void CopyText(const std::string& text) override {
        _text = text;
        ++_copies;
    }
    std::string Text() const override { return _text; }
    int CopyCount() const { return _copies; }

private:
    std::string _text;
    int _copies = 0;
};

// The clipboard in force: the in-memory one unless a platform port or a test sets another.
class Clipboard {
public:
    static IClipboard& Current();
    // None puts a fresh in-memory clipboard back.
    static void SetCurrent(std::shared_ptr<IClipboard> clipboard);
    static void CopyText(const std::string& text) { Current().CopyText(text); }
};

}  // namespace Mobile
