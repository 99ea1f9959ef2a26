/*
 * Turns text with bold, italic, colour and size tags into styled characters, or into plain text
 * without the tags. Candidate tags are read one by one, then paired, and only the paired ones take
 * effect; the rest stays in the text as ordinary characters. Parsing and stripping use the same
 * pairing, so they agree on what is a tag. The result of the pairing is in text order and properly
 * nested, and both users depend on that.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <cstdlib>

#include "engine/ui/Utf8.h"

namespace eng {

namespace {

enum class TagKind { Bold, Italic, Color, Size };

struct Tag {
    TagKind kind;
    bool closing;
    size_t begin, end;  ///< byte range of the whole tag, '<' to '>' inclusive-exclusive
    // Colour and size carry a value only in an opening tag of their own kind.
    Color color;
    int size = 0;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes of non-ASCII text can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Reads a tag starting at text[pos] == '<'; none when it is not a known, well-formed tag.
std::optional<Tag> ReadTag(std::string_view text, size_t pos) {
    // The first '>' ends the tag, even inside a quoted value.
    size_t close = text.find('>', pos + 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view body = text.substr(pos + 1, close - pos - 1);
    Tag tag{TagKind::Bold, false, pos, close + 1, Color(), 0};
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    std::string_view name = body, value;
    size_t eq = body.find('=');
    if (eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = body.substr(eq + 1);
        // Quotes are removed only as a matching pair; the length test keeps a lone quote from
        // counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
    }
    std::string n = Lower(name);
    if (n == "b" || n == "i") {
        // Bold and italic take no value, so <b=1> stays literal.
        if (eq != std::string_view::npos) return std::nullopt;
        tag.kind = n == "b" ? TagKind::Bold : TagKind::Italic;
        return tag;
    }
    if (n == "color") {
        tag.kind = TagKind::Color;
        // A closing tag must not repeat the value: </color=red> is literal text and closes
        // nothing.
        if (tag.closing) return eq == std::string_view::npos ? std::optional<Tag>(tag) : std::nullopt;
        auto c = RichText::ParseColor(value);
        if (!c) return std::nullopt;
        tag.color = *c;
        return tag;
    }
    if (n == "size") {
        tag.kind = TagKind::Size;
        if (tag.closing) return eq == std::string_view::npos ? std::optional<Tag>(tag) : std::nullopt;
        if (value.empty()) return std::nullopt;
        std::string v(value);
        char* endp = nullptr;
        long s = std::strtol(v.c_str(), &endp, 10);
        // The whole value must be a number, so "12px" is refused. A number too large for long is
        // clamped by strtol and then fails the upper bound.
        if (*endp != '\0' || s <= 0 || s > 2000) return std::nullopt;
        tag.size = static_cast<int>(s);
        return tag;
    }
    return std::nullopt;
}

// The tags that take effect: an opening tag counts only with its matching closing tag later, properly
// nested; a closing tag only with its opening tag.
std::vector<Tag> ValidTags(std::string_view text) {
    std::vector<Tag> all;
    for (size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
        if (auto t = ReadTag(text, i)) {
            all.push_back(*t);
            // The loop searches from i + 1, which is now the byte after the tag. When no tag was
            // read, the search moves on by a single byte, so in "<<b>" the second '<' still starts
            // a tag.
            i = t->end - 1;
        }
    }
    std::vector<bool> valid(all.size(), false);
    std::vector<size_t> open;
    for (size_t k = 0; k < all.size(); ++k) {
        if (!all[k].closing) {
            open.push_back(k);
            continue;
        }
        // Match the nearest open tag of the same kind; opening tags above it that are not closed
        // stay literal.
        for (size_t j = open.size(); j-- > 0;) {
            if (all[open[j]].kind == all[k].kind) {
                valid[open[j]] = valid[k] = true;
                // Drops the matched tag and everything opened after it. In <b><i></b></i> the bold
                // pair is valid, and the later </i> finds no open tag, so both italic tags stay
                // literal.
                open.resize(j);
                break;
            }
        }
    }
    std::vector<Tag> out;
    for (size_t k = 0; k < all.size(); ++k)
        if (valid[k]) out.push_back(all[k]);
    return out;
}

}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view v) {
    if (!v.empty() && v[0] == '#') {
        std::string_view hex = v.substr(1);
        int d[8];
        // The length test comes before the store, so a ninth digit returns before d is written
        // past its end.
        for (size_t i = 0; i < hex.size(); ++i)
            if (i >= 8 || (d[i] = HexDigit(hex[i])) < 0) return std::nullopt;
        if (hex.size() == 3 || hex.size() == 4) {
            // Multiplying by 17 doubles a hex digit: f gives 15 * 17 = 255 and 8 gives 136, the
            // same as 88.
            float a = hex.size() == 4 ? d[3] * 17 / 255.0f : 1.0f;
            return Color(d[0] * 17 / 255.0f, d[1] * 17 / 255.0f, d[2] * 17 / 255.0f, a);
        }
        if (hex.size() == 6 || hex.size() == 8) {
            float a = hex.size() == 8 ? (d[6] * 16 + d[7]) / 255.0f : 1.0f;
            return Color((d[0] * 16 + d[1]) / 255.0f, (d[2] * 16 + d[3]) / 255.0f,
                         (d[4] * 16 + d[5]) / 255.0f, a);
        }
        // Other digit counts, such as 5 or 7, are no colour.
        return std::nullopt;
    }
    struct Named {
        const char* name;
        unsigned rgb;
    };
    // The colour names of UI rich text (web colours: "green" is #008000, "lime" the full green).
    static const Named names[] = {
        {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
        {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
        {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
        {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
        {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
        {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
    };
    // Names match in any letter case but must match whole; the result is opaque.
    std::string n = Lower(v);
    for (const auto& e : names)
        if (n == e.name)
            return Color(((e.rgb >> 16) & 0xFF) / 255.0f, ((e.rgb >> 8) & 0xFF) / 255.0f,
                         (e.rgb & 0xFF) / 255.0f, 1);
    return std::nullopt;
}

std::vector<StyledChar> RichText::Parse(std::string_view text, bool richText) {
    std::vector<StyledChar> out;
    out.reserve(text.size());
    // With rich text off the list is empty, and the tags come out as ordinary characters.
    std::vector<Tag> tags = richText ? ValidTags(text) : std::vector<Tag>{};
    size_t nextTag = 0;
    // Counters rather than flags, because tags of one kind can nest: in <b><b>x</b>y</b> the y is
    // still bold.
    int bold = 0, italic = 0;
    std::vector<Color> colors;
    std::vector<int> sizes;
    for (size_t pos = 0; pos < text.size();) {
        if (nextTag < tags.size() && tags[nextTag].begin == pos) {
            const Tag& t = tags[nextTag++];
            int step = t.closing ? -1 : 1;
            switch (t.kind) {
                case TagKind::Bold:
                    bold += step;
                    break;
                case TagKind::Italic:
                    italic += step;
                    break;
                // The innermost colour applies, and closing it brings the outer one back. Popping
                // relies on the pairing: each closing tag here has its opening tag earlier in the
                // list, so the stack is not empty. Sizes work the same way.
                case TagKind::Color:
                    if (t.closing)
                        colors.pop_back();
                    else
                        colors.push_back(t.color);
                    break;
                case TagKind::Size:
                    if (t.closing)
                        sizes.pop_back();
                    else
                        sizes.push_back(t.size);
                    break;
            }
            pos = t.end;
            continue;
        }
        StyledChar sc;
        // Taken before Utf8::Next moves pos on. It is a byte offset into the text with its tags,
        // not an index into the result.
        sc.sourceIndex = static_cast<uint32_t>(pos);
        sc.c = Utf8::Next(text, pos);
        sc.bold = bold > 0;
        sc.italic = italic > 0;
        if (!colors.empty()) {
            sc.hasColor = true;
            sc.color = colors.back();
        }
        if (!sizes.empty()) sc.size = sizes.back();
        out.push_back(sc);
    }
    return out;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    // Copies the stretch before each tag and then skips the tag: "a<b>c</b>" gives "ac", while
    // "a<b>c" has no pair and is returned unchanged.
    for (const Tag& t : ValidTags(text)) {
        out.append(text.substr(pos, t.begin - pos));
        pos = t.end;
    }
    // When the text ends with a tag, pos equals the text's length and substr yields an empty tail.
    out.append(text.substr(pos));
    return out;
}

}  // namespace eng
