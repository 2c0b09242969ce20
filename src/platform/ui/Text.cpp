/*
 * Lays rich text out on a fixed character grid to find its plain form, its links and the link
 * under a pointer. Layout does all the work in one pass, and PlainText, Links and
 * FindIntersectingLink each run it afresh, so nothing is cached and a change to the text or
 * rectangle shows in the next call.
 */
#include "platform/ui/Text.h"

namespace Engine::UI {

namespace {

// In UTF-8 the second and later bytes of a character have the form 10xxxxxx.
bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

struct LayoutResult {
    std::string plain;
    std::vector<TextLink> links;
};

// Walks the rich text once: strips tags, places characters in the grid, and records links.
LayoutResult Layout(const Text& widget) {
    LayoutResult out;
    const std::string& s = widget.text;
    Rect r = widget.rectTransform() ? widget.rectTransform()->rect() : Rect();
    const float cw = widget.CharacterWidth(), lh = widget.LineHeight();
    int line = 0, column = 0;
    // An index into out.links, or -1 outside a link. It stays valid when push_back moves the
    // vector's storage, as a pointer would not.
    int openLink = -1;
    // The current link's run on the current line: first column, or -1 when none is open.
    int runStart = -1;
    auto closeRun = [&] {
        if (openLink < 0 || runStart < 0 || column <= runStart) {
            runStart = -1;
            return;
        }
        float top = r.yMax() - static_cast<float>(line) * lh;
        out.links[static_cast<std::size_t>(openLink)].rects.push_back(
            Rect(r.xMin() + static_cast<float>(runStart) * cw, top - lh, static_cast<float>(column - runStart) * cw, lh));
        runStart = -1;
    };
    auto newLine = [&] {
        // The run must close before line and column move on, because its rectangle is computed
        // from both. An open link then resumes at column 0 of the next line. The break goes into
        // the plain text but not into the link's text.
        closeRun();
        out.plain += '\n';
        ++line;
        column = 0;
        if (openLink >= 0) runStart = 0;
    };
    for (std::size_t i = 0; i < s.size();) {
        if (widget.richText && s[i] == '<') {
            std::size_t end = s.find('>', i);
            // A '<' with no '>' after it is shown as an ordinary character. A closed tag that
            // matches no case below is dropped without effect.
            if (end != std::string::npos) {
                std::string tag = s.substr(i + 1, end - i - 1);
                std::string lower;
                for (char c : tag) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
                if (lower == "br") {
                    newLine();
                } else if (lower.rfind("link", 0) == 0 && (lower.size() == 4 || lower[4] == '=')) {
                    closeRun();
                    // Cut from the tag as written, not the lowercased copy, so the id keeps its
                    // case. "link=" is 5 characters long: link="Shop" leaves "Shop" in quotes, and
                    // the matching pair is then removed.
                    std::string id = tag.size() > 5 ? tag.substr(5) : std::string();
                    if (id.size() >= 2 && (id.front() == '"' || id.front() == '\'') && id.back() == id.front())
                        id = id.substr(1, id.size() - 2);
                    out.links.push_back(TextLink{id, {}, {}});
                    // Links do not nest: a new one takes over from the link still open, whose run
                    // was closed above.
                    openLink = static_cast<int>(out.links.size()) - 1;
                    runStart = column;
                } else if (lower == "/link") {
                    closeRun();
                    openLink = -1;
                }
                i = end + 1;
                continue;
            }
        }
        if (s[i] == '\n') {
            newLine();
            ++i;
            continue;
        }
        // Gathers a whole UTF-8 character, so a two-byte "é" takes one column, not two.
        std::size_t len = 1;
        while (i + len < s.size() && IsContinuationByte(static_cast<unsigned char>(s[i + len]))) ++len;
        std::string ch = s.substr(i, len);
        out.plain += ch;
        if (openLink >= 0) {
            out.links[static_cast<std::size_t>(openLink)].text += ch;
            if (runStart < 0) runStart = column;
        }
        ++column;
        i += len;
    }
    // A link still open at the end of the text gets its last rectangle here.
    closeRun();
    return out;
}

}  // namespace

std::string Text::PlainText() const { return Layout(*this).plain; }

std::vector<TextLink> Text::Links() const { return Layout(*this).links; }

int Text::FindIntersectingLink(Vector2 screenPoint) const {
    auto* rect = rectTransform();
    if (!rect) return -1;
    rect->SyncLayoutUpwards();
    Vector3 local = rect->InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
    auto links = Links();
    // Edges count as inside, so a point on an edge shared by two links goes to the earlier one.
    for (std::size_t i = 0; i < links.size(); ++i)
        for (const Rect& area : links[i].rects)
            if (local.x >= area.xMin() && local.x <= area.xMax() && local.y >= area.yMin() && local.y <= area.yMax())
                return static_cast<int>(i);
    return -1;
}

}  // namespace Engine::UI
