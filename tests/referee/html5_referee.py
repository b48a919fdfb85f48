#!/usr/bin/python3
"""The tag marks judged by an HTML5 parser, tag by tag.

html5lib (python3-html5lib) parses each document while this script watches its stack of open
elements: which tag opened each element, which token took it off the stack, which tokens it
ignored with a parse error. From that follow the marks an HTML5 parser would give:
- unclosed: a start tag whose element (p, li, td, ... aside) left the stack without its own end
  tag, and no copy of it that HTML5 reopened was closed by that end tag either;
- crosses: the tag that took such an element off the stack when a reopened copy was closed by its
  end tag later (bold crossing a paragraph's end), and the end tag of a formatting element that
  HTML5 moved into a block opened inside it;
- ignored end: an end tag that took nothing off the stack and raised a parse error, or whose only
  element was one HTML5 made up for it (a stray </p>, </br>);
- ignored start: a start tag that opened nothing and raised a parse error (a second <body>).
The tool prints the marks the matcher gives each tag; the two lists are compared tag by tag. The
differences known and explained are counted by cause (KNOWN below); any other fails the test.

Usage: html5_referee.py TAG_MARKS_DUMP [--show N]
"""

import os
import random
import subprocess
import sys
import tempfile

import html5lib
from html5lib import _tokenizer, html5parser
from html5lib.constants import tokenTypes
from html5lib.treebuilders import getTreeBuilder
from html5lib.treebuilders.base import Marker

OPTIONAL = {"dd", "dt", "li", "optgroup", "option", "p", "rb", "rp", "rt", "rtc", "tbody", "td", "tfoot",
            "th", "thead", "tr", "body", "html", "head", "caption", "colgroup"}
HTML_NS = "http://www.w3.org/1999/xhtml"
TAG_TYPES = (tokenTypes["StartTag"], tokenTypes["EndTag"])


class Watch:
    """What happens to the stack while one document is parsed."""

    def __init__(self):
        self.tokens = []      # (kind "S"/"E", name) for every tag token
        self.cur = None       # index of the tag token being processed, None for other tokens, "EOF"
        self.cur_token = None
        self.errors = {}      # token index -> list of error codes
        self.removed = []     # (element, token index or "EOF" or None)
        self.moved = set()    # tokens for which HTML5 moved a formatting element into a block
        self.in_select = set()  # tokens read inside a select


WATCH = None


class WatchedList(list):
    def _gone(self, element):
        WATCH.removed.append((element, WATCH.cur))

    def append(self, element):
        if not hasattr(element, "_tok"):
            element._tok = None
            element._made_by_end = None
            token = WATCH.cur_token
            if isinstance(WATCH.cur, int) and token is not None and token["name"] == element.name.lower():
                if token["type"] == tokenTypes["StartTag"]:
                    element._tok = WATCH.cur
                else:
                    element._made_by_end = WATCH.cur
        list.append(self, element)

    def pop(self, *args):
        element = list.pop(self, *args)
        self._gone(element)
        return element

    def remove(self, element):
        list.remove(self, element)
        self._gone(element)
        if isinstance(WATCH.cur, int):
            WATCH.moved.add(WATCH.cur)  # the adoption agency moves an element into a block


Base = getTreeBuilder("etree")


class Element(Base.elementClass):
    def cloneNode(self):
        clone = Base.elementClass.cloneNode(self)
        clone._tok = getattr(self, "_tok", None)
        clone._made_by_end = None
        return clone


class TreeBuilder(Base):
    elementClass = Element

    def reset(self):
        Base.reset(self)
        self.openElements = WatchedList()

    def reconstructActiveFormattingElements(self):
        # As html5lib does it, noting which start tag each reopened element stands for.
        afe = self.activeFormattingElements
        if not afe:
            return
        i = len(afe) - 1
        entry = afe[i]
        if entry == Marker or entry in self.openElements:
            return
        while entry != Marker and entry not in self.openElements:
            if i == 0:
                i = -1
                break
            i -= 1
            entry = afe[i]
        while True:
            i += 1
            entry = afe[i]
            clone = entry.cloneNode()
            element = self.insertElement({"type": "StartTag", "name": clone.name, "namespace": clone.namespace,
                                          "data": clone.attributes})
            element._tok = getattr(entry, "_tok", None)
            afe[i] = element
            if element == afe[-1]:
                break


_tokens = _tokenizer.HTMLTokenizer.__iter__


def _watched_tokens(self):
    for token in _tokens(self):
        if token["type"] in TAG_TYPES:
            WATCH.cur = len(WATCH.tokens)
            WATCH.cur_token = token
            WATCH.tokens.append(("S" if token["type"] == tokenTypes["StartTag"] else "E", token["name"]))
            if type(self.parser.phase).__name__.startswith("InSelect"):
                WATCH.in_select.add(WATCH.cur)
        else:
            WATCH.cur = None
            WATCH.cur_token = None
        yield token
    WATCH.cur = "EOF"
    WATCH.cur_token = None


_tokenizer.HTMLTokenizer.__iter__ = _watched_tokens

# html5lib 1.1 predates some of the standard's elements: main, figcaption, summary and search are
# special elements now (a stray end tag of an element outside them is ignored), the referee
# counts them so.
#
# The standard also counts MathML's mi, mo, mn, ms, mtext, annotation-xml and SVG's foreignObject,
# desc and title as special, and "any other end tag" closes only an HTML element of its name;
# html5lib compares the name alone. The referee follows the standard there too.
MATHML_NS = "http://www.w3.org/1998/Math/MathML"
SVG_NS = "http://www.w3.org/2000/svg"
html5parser.specialElements = html5parser.specialElements | {
    (HTML_NS, name) for name in ("main", "figcaption", "summary", "search")} | {
    (MATHML_NS, name) for name in ("mi", "mo", "mn", "ms", "mtext", "annotation-xml")} | {
    (SVG_NS, name) for name in ("foreignObject", "desc", "title")}


def _end_tag_other(self, token):
    for node in self.tree.openElements[::-1]:
        if node.name == token["name"] and node.namespace == HTML_NS:
            self.tree.generateImpliedEndTags(exclude=token["name"])
            if self.tree.openElements[-1].name != token["name"]:
                self.parser.parseError("unexpected-end-tag", {"name": token["name"]})
            while self.tree.openElements.pop() != node:
                pass
            break
        if node.nameTuple in html5parser.specialElements:
            self.parser.parseError("unexpected-end-tag", {"name": token["name"]})
            break


_in_body = html5parser.getPhases(False)["inBody"]
_in_body.endTagOther = _end_tag_other
_in_body.__dict__["endTagHandler"].default = _end_tag_other


class Parser(html5lib.HTMLParser):
    def parseError(self, errorcode="XXX-undefined-error", datavars=None):
        if isinstance(WATCH.cur, int):
            WATCH.errors.setdefault(WATCH.cur, []).append(errorcode)
        html5lib.HTMLParser.parseError(self, errorcode, datavars or {})


def referee_marks(text):
    """The marks an HTML5 parser gives each tag token: (tokens, {index: kind})."""
    global WATCH
    WATCH = Watch()
    parser = Parser(tree=TreeBuilder)
    parser.parse(text)
    for element in list(parser.tree.openElements):
        WATCH.removed.append((element, "EOF"))
    marks = {}
    own_close = {}      # start token -> the first end tag that took one of its elements off the stack
    implicit = {}       # start token -> list of tokens that took one off without its end tag
    closed_any = set()  # tokens that took some element off the stack
    implicit_by = set() # tokens that took an element off without its end tag, one that needs it
    for element, by in WATCH.removed:
        name = element.name.lower()
        if element._made_by_end is not None:
            continue  # the <p> a stray </p> makes, the <br> of </br>
        start = element._tok
        if start is None or by == start:
            continue  # made up by HTML5, or a void or self-closed element
        if isinstance(by, int) and WATCH.tokens[by] == ("E", name):
            own_close.setdefault(start, by)
            closed_any.add(by)
        elif element.namespace != HTML_NS or name not in OPTIONAL:
            implicit.setdefault(start, []).append(by)
            implicit_by.add(by)
            closed_any.add(by)
    for start, tokens in implicit.items():
        own = own_close.get(start)
        before = [t for t in tokens if own is not None and t != "EOF" and t < own]
        if before:
            marks.setdefault(before[0], "crosses")
        elif own is None:
            marks[start] = "unclosed"
    made_for_end = {e._made_by_end for e, _ in WATCH.removed if e._made_by_end is not None}
    for index, (kind, name) in enumerate(WATCH.tokens):
        errors = WATCH.errors.get(index, [])
        if not errors or index in marks:
            continue
        if kind == "E":
            if name in ("body", "html"):
                pass  # ignored or not, what follows is read as the body's content: no mark
            elif index not in closed_any or index in made_for_end:
                marks[index] = "ignored-end"
            elif "adoption-agency-1.3" in errors and index not in implicit_by:
                marks[index] = "crosses"
        else:
            opened = any(e._tok == index for e, _ in WATCH.removed) or any(
                getattr(e, "_tok", None) == index for e in parser.tree.openElements)
            if not opened:
                marks[index] = "ignored-start"
    return WATCH.tokens, marks


VOID = {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img", "image", "input",
        "isindex", "keygen", "link", "meta", "param", "source", "track", "wbr"}

# What each of the matcher's marks is in the referee's terms.
GROUP = {"unclosed": "unclosed", "stray": "ignored-end", "void-end": "ignored-end", "out-of-scope": "ignored-end",
         "crosses": "crosses", "outside-table": "ignored-start", "one-too-many": "ignored-start", "-": None}


# ---------------------------------------------------------------------------------------------
# Documents written for the purpose: each rule of the marks, and pages as people write them.

WRITTEN = [
    "<!DOCTYPE html><p>Text <div>block</div></p>",
    "<!DOCTYPE html><p>one<div>x</p></div>",
    "<ul><li>a<li>b</li></li></ul>",
    "<dl><dt>term<dd>one<dt>two<dd>three</dl>",
    "<select><option>a<option>b<optgroup label=x><option>c</select>",
    "<ruby>kan<rp>(<rt>kan<rp>)</ruby>",
    "<table><tr><td>a<td>b<tr><td>c</table>",
    "<table><thead><tr><th>h<tbody><tr><td>d<tfoot><tr><td>f</table>",
    "<link rel=stylesheet href=a.css></link><embed src=a></embed><input></input>",
    "<table><colgroup><col></col></colgroup></table></frame>",
    "<div><video src=a.mp4 controls/></div>",
    "<div><span/>text</div>",
    "<svg><circle r=1/><rect/></svg><math><mi/></math>",
    "<svg><g><path d=M0></g></svg>",
    "<title>a <b> title</title><textarea>Use <b> for bold</textarea>",
    "<iframe><b>x</iframe><noembed><i></noembed><noframes><u></noframes><xmp><p></xmp>",
    "<style>p > b {}</style><script>if (a < b && c > d) x = '</div>';</script>",
    "<script><!-- document.write('<script></script>'); //--></script>",
    "<script><!-- x = '<script>'; --></script><p>after</p>",
    "<center><table><tr><td>a</td></center><td>b</td></tr></table></center>",
    "<table><tr><td>a</div></td></tr></table>",
    "<div><table><tr><td>x</td></tr></div></table></div>",
    '<html><head><title>x</title><style>a{}</style></head><body">\n<p>text</p>\n</body></html>',
    '<div class="a"id=b>x</div><p title=a"b>y</p>',
    "<b>bold <i>both</b> italic</i>",
    "<p><b>bold</p>still bold</b>",
    "<b>1<p>2</b>3</p>",
    "<i><b>x</i>y</b>z",
    "<h1>title</h2>",
    "<div><b>x</div>",
    "<span><div>x</span></div>",
    "<body><p>x<body>y",
    "<td>not in a table</td>",
    "<form><form></form></form>",
    "<button>a<button>b</button>",
    "<p>a<table><tr><td>b</table>",
    "<!DOCTYPE html><p>a<table><tr><td>b</table>",
    "<!-- <b> --><!--> <i> <!---> <u> --!> <s> -->",
    "<!DOCTYPE html><html><head><meta charset=utf-8><title>Page</title></head><body><h1>Head</h1>"
    "<p>One<p>Two<ul><li>a<li>b</ul><table><tr><td>1<td>2</table></body></html>",
]

# ---------------------------------------------------------------------------------------------
# Generated documents: nested elements from a small grammar, with end tags left out where HTML5
# allows it and where it does not, stray end tags, crossed pairs and self-closing slashes.
# No select: html5lib reads its content by the rules the standard has since replaced (it ignores
# every tag in a select but option and optgroup); the written documents hold the select rows.

BLOCKS = ["div", "p", "ul", "ol", "dl", "table", "blockquote", "section", "h1", "h2", "pre", "form", "center",
          "header", "footer", "nav", "article", "aside", "figure", "details", "fieldset", "address", "main"]
PHRASES = ["span", "b", "i", "em", "strong", "a", "u", "s", "small", "code", "font", "label", "abbr", "q", "sub",
           "custom-el", "x-y"]
CHILDREN = {
    "ul": ["li"], "ol": ["li"], "dl": ["dt", "dd"], "table": ["tr", "tbody", "thead", "caption", "colgroup"],
    "tbody": ["tr"], "thead": ["tr"], "tr": ["td", "th"], "colgroup": ["col"], "figure": ["figcaption", "p"],
    "details": ["summary", "p"], "select": ["option", "optgroup"], "optgroup": ["option"], "ruby": ["rt", "rp"],
    "svg": ["circle", "g", "rect", "text"], "g": ["circle", "rect"], "math": ["mi", "mo", "mn"],
}
VOIDS = ["br", "img", "hr", "input", "wbr"]
TEXT_ONLY = ["title", "textarea", "style", "script", "xmp"]


def element(rng, name, depth):
    """A list of pieces: ("S", name, attrs), ("E", name), ("T", text)."""
    if name in VOIDS or name == "col":
        out = [("S", name, rng.choice(["", " class=a", "/"]))]
        if rng.random() < 0.08:
            out.append(("E", name))
        return out
    if name in TEXT_ONLY:
        body = rng.choice(["x", "a <b> c", "</p>", "if (a<b) x='</div>';", "<!-- <i> -->"])
        if name == "script" and rng.random() < 0.3:
            body = rng.choice(["<!-- document.write('<script></script>'); -->", "<!-- x='<script>' -->",
                               "<!--<script>--></script>"])
        return [("S", name, ""), ("T", body), ("E", name)]
    attrs = rng.choice(["", "", " id=x", ' class="a b"', " title='t'", "/"])
    out = [("S", name, attrs)]
    kids = CHILDREN.get(name)
    count = rng.randint(0, 3) if depth < 4 else 0
    for _ in range(count):
        if kids and rng.random() < 0.85:
            child = rng.choice(kids)
        elif name in PHRASES or name in ("p", "h1", "h2", "li", "dt", "td", "th", "caption", "summary",
                                         "figcaption", "option", "rt", "rp", "mi", "mo", "mn", "text"):
            child = rng.choice(PHRASES + VOIDS + ["T", "T", "T"])
        else:
            child = rng.choice(BLOCKS + PHRASES + VOIDS + TEXT_ONLY + ["T", "T", "li", "td", "svg", "math",
                                                                      "ruby", "button"])
        if child == "T":
            out.append(("T", rng.choice(["text", " ", "a &amp; b", "1 < 2"])))
        else:
            out.extend(element(rng, child, depth + 1))
    if rng.random() < 0.85:
        out.append(("E", name))
    return out


def spoil(rng, pieces):
    """Stray end tags, crossed pairs and typing slips, now and then."""
    pieces = list(pieces)
    for _ in range(rng.choice([0, 0, 1, 1, 2])):
        what = rng.random()
        at = rng.randrange(len(pieces) + 1)
        if what < 0.35:
            pieces.insert(at, ("E", rng.choice(BLOCKS + PHRASES + ["li", "td", "tr", "p", "br", "img", "body"])))
        elif what < 0.65:
            ends = [k for k, p in enumerate(pieces) if p[0] == "E"]
            if len(ends) >= 2:
                a = rng.choice(ends)
                b = rng.choice(ends)
                pieces[a], pieces[b] = pieces[b], pieces[a]
        elif what < 0.8:
            ends = [k for k, p in enumerate(pieces) if p[0] == "E"]
            if ends:
                del pieces[rng.choice(ends)]
        else:
            pieces.insert(at, ("S", rng.choice(["p", "div", "b", "li", "td", "table", "span", "body"]), ""))
    return pieces


def render(pieces, rng):
    out = []
    for p in pieces:
        if p[0] == "T":
            out.append(p[1])
            continue
        name = p[1].upper() if rng.random() < 0.1 else p[1]
        if p[0] == "S":
            attrs = p[2]
            if attrs == "/" and rng.random() < 0.5:
                attrs = " /"
            out.append("<%s%s>" % (name, attrs))
        else:
            out.append("</%s>" % name)
    return "".join(out)


def generated(count, seed=31):
    rng = random.Random(seed)
    docs = []
    for _ in range(count):
        roots = [element(rng, rng.choice(BLOCKS + PHRASES + ["li", "td", "svg"]), 0)
                 for _ in range(rng.randint(1, 3))]
        pieces = spoil(rng, [p for r in roots for p in r])
        body = render(pieces, rng)
        head = rng.choice(["", "<!DOCTYPE html>", "<!DOCTYPE html><html><head><title>t</title></head><body>",
                           "<html><body>"])
        docs.append(head + body)
    return docs


# ---------------------------------------------------------------------------------------------
# The differences known and explained: each a test on the document and the tag that differs.

def _names(text):
    return text.lower()


def _after(tok_index, tokens):
    """True when one of the tokens came at or before this tag, or took its element off the stack."""
    return any(i <= tok_index for i in tokens) or any(
        element._tok == tok_index and by in tokens for element, by in WATCH_REMOVED)


def _in_select(tok_index, tok):
    if tok_index in WATCH_SELECT or any(e._tok == tok_index and by in WATCH_SELECT for e, by in WATCH_REMOVED):
        return True
    # an end tag whose start tag html5lib ignored in a select
    return tok[0] == "E" and any(i in WATCH_SELECT and WATCH_TOKENS[i] == ("S", tok[1]) for i in range(tok_index))


def _adoption_rounds(doc, tok_index):
    """True when a formatting element's end tag at or before this tag made HTML5 move a formatting
    element into a block opened inside it (and again, round after round)."""
    return _after(tok_index, WATCH_MOVED | {i for i, errors in WATCH_ERRORS.items()
                                            if errors.count("adoption-agency-1.3") >= 2})


WATCH_ERRORS = {}
WATCH_TOKENS = []
WATCH_MOVED = set()
WATCH_REMOVED = []
WATCH_SELECT = set()

KNOWN = [
    ("select: the standard now keeps tags inside a select (html5lib ignores them, and their end tags after it)",
     lambda doc, index, tok, ours, ref: _in_select(index, tok)),
    ("the adoption agency's blocks: HTML5 moves a formatting element into a block opened inside it, round"
     " after round, closing what it passes; the marks keep the block and what is in it open",
     lambda doc, index, tok, ours, ref: _adoption_rounds(doc, index)),
    ("html5lib drops a start tag that ends an open element of its kind (a button in a button) when it"
     " stands in a table: its table rules do not read the tag again",
     lambda doc, index, tok, ours, ref: _after(index, {
         i for i, errors in WATCH_ERRORS.items()
         if "unexpected-start-tag-implies-table-voodoo" in errors and "unexpected-start-tag-implies-end-tag" in errors
         and WATCH_TOKENS[i][1] != "a"})),
    ("a link inside a link: HTML5 ends the outer one through the adoption agency, which moves the"
     " elements opened inside it",
     lambda doc, index, tok, ours, ref: _after(index, {
         i for i, errors in WATCH_ERRORS.items()
         if "unexpected-start-tag-implies-end-tag" in errors and WATCH_TOKENS[i] == ("S", "a")})),
]


def compare(texts, tool):
    with tempfile.NamedTemporaryFile("wb", suffix=".txt", delete=False) as f:
        f.write("\0".join(texts).encode("utf-8"))
        name = f.name
    try:
        out = subprocess.run([tool, name], check=True, stdout=subprocess.PIPE).stdout.decode("utf-8")
    finally:
        os.unlink(name)
    docs = out.split("#\n")[:-1]
    assert len(docs) == len(texts), (len(docs), len(texts))
    agree = 0
    known = {}
    unknown = []
    for text, dump in zip(texts, docs):
        ours = [line.split(" ") for line in dump.splitlines()]
        tokens, marks = referee_marks(text)
        WATCH_ERRORS.clear()
        WATCH_ERRORS.update(WATCH.errors)
        WATCH_TOKENS[:] = WATCH.tokens
        WATCH_MOVED.clear()
        WATCH_MOVED.update(WATCH.moved)
        WATCH_REMOVED[:] = WATCH.removed
        WATCH_SELECT.clear()
        WATCH_SELECT.update(WATCH.in_select)
        if [(k, n) for k, n, _ in ours] != [(k, n.lower()) for k, n in tokens]:
            if "<select" in _names(text):
                cause = KNOWN[0][0]
                known[cause] = known.get(cause, 0) + 1
                continue
            unknown.append((text, "the tags read differ", ours, tokens))
            continue
        same = True
        for index, (kind, name, mark) in enumerate(ours):
            mine, theirs = GROUP[mark], marks.get(index)
            if mine == theirs:
                continue
            same = False
            for cause, test in KNOWN:
                if test(text, index, (kind, name), mark if mark != "-" else None, theirs):
                    known[cause] = known.get(cause, 0) + 1
                    break
            else:
                unknown.append((text, "%s%s: marks say %s, HTML5 says %s" % ("<" if kind == "S" else "</", name,
                                                                              mine, theirs), ours, tokens))
        agree += same
    return agree, known, unknown


def main():
    tool = sys.argv[1]
    show = int(sys.argv[sys.argv.index("--show") + 1]) if "--show" in sys.argv else 20
    count = int(os.environ.get("REFEREE_DOCUMENTS", "4000"))
    failed = False
    seed = int(os.environ.get("REFEREE_SEED", "31"))
    for label, texts in (("written", WRITTEN), ("generated", generated(count, seed))):
        agree, known, unknown = compare(texts, tool)
        print("%s: %d documents, %d agree tag by tag, %d tags differ for known causes, %d otherwise"
              % (label, len(texts), agree, sum(known.values()), len(unknown)))
        for cause, n in sorted(known.items(), key=lambda kv: -kv[1]):
            print("  known, %d tags: %s" % (n, cause))
        for text, what, ours, tokens in unknown[:show]:
            print("  DIFFERENT: %s\n    %r" % (what, text))
            if os.environ.get("REFEREE_DETAIL"):
                marks = referee_marks(text)[1]
                for k, (o, t) in enumerate(zip(ours, tokens)):
                    print("      %-4s %-12s ours %-14s html5 %s" % (o[0], o[1], o[2], marks.get(k, "-")))
        failed = failed or bool(unknown)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
