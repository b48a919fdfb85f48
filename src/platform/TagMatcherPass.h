#pragma once

#include "TagMatcherBuilder.h"

namespace tavro::TagMatcher::detail {

/// One pass over a text: the tokenizer's loop and the tree-construction steps for each tag, with
/// what they know of the document so far.
struct Pass
{
    Pass(QStringView text, Result &result, std::vector<Token> *tokens)
        : text(text),
          s(text.utf16()),
          n(static_cast<int>(text.size())),
          tags(result.tags),
          tokens(tokens),
          kindOf(kinds()),
          b(text, result.tags, result.problems)
    {
    }

    /// Reads the whole text.
    void run();

    QStringView text;
    const char16_t *s;
    int n;
    std::vector<Tag> &tags;
    std::vector<Token> *tokens;
    const KeyMap &kindOf;
    NameKeys names;
    Builder b;

    bool doctype = false;     // a DOCTYPE came first: tables end paragraphs
    bool started = false;     // a tag or text came: a DOCTYPE or <html> now is late
    bool headSeen = false;    // the head was opened, or is past
    bool bodyStarted = false; // the body's content began
    int textFrom = 0;         // where the text since the last tag starts, -1 when it is no content
    bool inForm = false;      // a form was opened and not ended: a form inside it is ignored

private:
    int addTag(int start, int end, bool closing)
    {
        tags.push_back({start, end - start, -1, closing, false});
        return static_cast<int>(tags.size()) - 1;
    }

    /// The text between two tags: content that starts the body, and before which HTML5 reopens
    /// the formatting elements it closed.
    void content(int from, int to);
    /// Skips a comment, a declaration, "<?...>" or "</" not followed by a letter at `lt`; returns
    /// where reading goes on.
    int skipMarkup(int lt, char16_t next, bool closing);

    /// The end tag of the current element closes it, whatever the rules (but the body's and the
    /// page's, which stay open): the common case, taken first.
    bool closeCurrent(int start, int end, std::uint64_t key, unsigned kind, int index);
    // End tags (TagMatcherEndTags.cpp), `index` that of the end tag.
    void endTag(int start, int end, std::uint64_t key, unsigned kind, int index);
    /// An end tag that cannot close its element: ignored, and marked.
    void ignoredEnd(int index, std::uint64_t key, Builder::Edge scope);
    void closeIn(int index, std::uint64_t key, Builder::Edge scope);
    void endHeading(int index, std::uint64_t key);
    void endFormatting(int index, std::uint64_t key);

    /// An element that no rule but "open it" applies to, in the body and outside svg and math;
    /// a cell in a row; a row in a table section: opened at once.
    bool openCommon(int start, int end, std::uint64_t key, unsigned kind);
    // Start tags (TagMatcherStartTags.cpp). startTag gives the index of the element it opened
    // when that element is now current, else -1.
    int startTag(int start, int end, std::uint64_t key, unsigned kind, bool selfClosing);
    /// Inside svg and math, and their own start tags.
    bool openForeign(int start, int end, std::uint64_t key, unsigned kind, bool foreign, bool selfClosing, int &index);
    void startTablePart(int start, int end, std::uint64_t key, unsigned kind, int &index);
    void startFormatting(int start, int end, std::uint64_t key, unsigned kind, int &index);
    void closeP(int by);
    void popBelow(int keep, int by);
};

} // namespace tavro::TagMatcher::detail
