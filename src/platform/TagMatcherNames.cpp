// The table of the element names the tree-building rules know, and what each is.

#include "TagMatcherParts.h"

namespace tavro::TagMatcher::detail {

// The map is built on the first call and the same map is returned after that. Its value for a name
// is the OR of every kind the name is listed under. For example, "p" carries OptionalEnd | ClosesP
// | Special | Breakout, and "html" carries OptionalEnd | OptionalStart | Special | ScopeEdge |
// TableEdge.
const KeyMap &kinds()
{
    static const KeyMap map = [] {
        KeyMap m;
        // Every name listed is at most ten letters or digits. So each key is the packed code
        // itself, equal to the K("...") constants the rules compare against, and this NameKeys
        // instance never numbers a name of its own.
        NameKeys keys;
        // Uses |= rather than = so that a name repeated across lists, or within one, keeps every
        // bit it has been given.
        const auto add = [&](std::initializer_list<const char16_t *> names, unsigned kind) {
            for (const char16_t *name : names)
                m[keys.key(name, static_cast<int>(std::char_traits<char16_t>::length(name)))] |= kind;
        };
        // Void names have no end tag and hold nothing. The start-tag rules record them but never
        // push them.
        add({u"area", u"base", u"basefont", u"bgsound", u"br", u"col", u"embed", u"frame", u"hr", u"img", u"image",
             u"input", u"isindex", u"keygen", u"link", u"meta", u"param", u"source", u"track", u"wbr"},
            Void);
        // OptionalEnd and OptionalStart are separate bits. The five OptionalStart names also get
        // OptionalEnd from the line above.
        add({u"html", u"head", u"body", u"p", u"li", u"dt", u"dd", u"option", u"optgroup", u"tr", u"td", u"th",
             u"thead", u"tbody", u"tfoot", u"colgroup", u"caption", u"rb", u"rt", u"rtc", u"rp"},
            OptionalEnd);
        add({u"html", u"head", u"body", u"tbody", u"colgroup"}, OptionalStart);
        // RawText, Rcdata, ScriptData and Plaintext each select how the tokenizer reads the text
        // after the start tag.
        add({u"style", u"xmp", u"iframe", u"noembed", u"noframes"}, RawText);
        add({u"title", u"textarea"}, Rcdata);
        add({u"script"}, ScriptData);
        add({u"plaintext"}, Plaintext);
        // ClosesP includes void hr as well as plaintext and xmp, which also have text-mode bits.
        add({u"address", u"article", u"aside", u"blockquote", u"center", u"details", u"dialog", u"dir", u"div",
             u"dl", u"fieldset", u"figcaption", u"figure", u"footer", u"header", u"hgroup", u"main", u"menu",
             u"nav", u"ol", u"p", u"search", u"section", u"summary", u"ul", u"h1", u"h2", u"h3", u"h4", u"h5",
             u"h6", u"pre", u"listing", u"form", u"plaintext", u"xmp", u"hr"},
            ClosesP);
        // Special covers the void names too, so one name can match several branches of the rules.
        add({u"address", u"applet", u"area", u"article", u"aside", u"base", u"basefont", u"bgsound", u"blockquote",
             u"body", u"br", u"button", u"caption", u"center", u"col", u"colgroup", u"dd", u"details", u"dir",
             u"div", u"dl", u"dt", u"embed", u"fieldset", u"figcaption", u"figure", u"footer", u"form", u"frame",
             u"frameset", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6", u"head", u"header", u"hgroup", u"hr", u"html",
             u"iframe", u"img", u"input", u"keygen", u"li", u"link", u"listing", u"main", u"marquee", u"menu",
             u"meta", u"nav", u"noembed", u"noframes", u"noscript", u"object", u"ol", u"p", u"param",
             u"plaintext", u"pre", u"script", u"search", u"section", u"select", u"source", u"style", u"summary",
             u"table", u"tbody", u"td", u"template", u"textarea", u"tfoot", u"th", u"thead", u"title", u"tr",
             u"track", u"ul", u"wbr", u"xmp"},
            Special);
        // Formatting names go through startFormatting and the list of active formatting elements.
        add({u"a", u"b", u"big", u"code", u"em", u"font", u"i", u"nobr", u"s", u"small", u"strike", u"strong",
             u"tt", u"u"},
            Formatting);
        // Heading lets one heading start tag pop a heading that is directly current.
        add({u"h1", u"h2", u"h3", u"h4", u"h5", u"h6"}, Heading);
        // ScopeEdge and TableEdge decide where a scope search stops. html and template appear in
        // both lists.
        add({u"applet", u"caption", u"html", u"table", u"td", u"th", u"marquee", u"object", u"template"}, ScopeEdge);
        add({u"html", u"table", u"template"}, TableEdge);
        // ModeElement names are the ones whose nearest open instance decides the mode used by the
        // start-tag rules (cell, caption, table body, select).
        add({u"select", u"td", u"th", u"tr", u"tbody", u"thead", u"tfoot", u"caption", u"colgroup", u"table",
             u"template"},
            ModeElement);
        add({u"applet", u"marquee", u"object", u"td", u"th", u"caption", u"template"}, Marker);
        // Breakout names pop svg and math content until an HTML element or an integration point is
        // current.
        add({u"b", u"big", u"blockquote", u"body", u"br", u"center", u"code", u"dd", u"div", u"dl", u"dt", u"em",
             u"embed", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6", u"head", u"hr", u"i", u"img", u"li", u"listing",
             u"menu", u"meta", u"nobr", u"ol", u"p", u"pre", u"ruby", u"s", u"small", u"span", u"strong",
             u"strike", u"sub", u"sup", u"table", u"tt", u"u", u"ul", u"var"},
            Breakout);
        // TablePart sends a start tag to startTablePart, and lets a cell or caption be ended by a
        // new row or cell.
        add({u"caption", u"colgroup", u"col", u"tbody", u"thead", u"tfoot", u"tr", u"td", u"th"}, TablePart);
        add({u"address", u"article", u"aside", u"blockquote", u"button", u"center", u"details", u"dialog", u"dir",
             u"div", u"dl", u"fieldset", u"figcaption", u"figure", u"footer", u"header", u"hgroup", u"listing",
             u"main", u"menu", u"nav", u"ol", u"pre", u"search", u"section", u"summary", u"ul", u"applet",
             u"marquee", u"object", u"dd", u"dt"},
            BlockEnd);
        // HeadContent start tags leave the body unstarted and reopen no formatting elements.
        add({u"base", u"basefont", u"bgsound", u"link", u"meta", u"title", u"noframes", u"style", u"script",
             u"noscript", u"template", u"head"},
            HeadContent);
        return m;
    }();
    return map;
}

} // namespace tavro::TagMatcher::detail
