/*
 * Tests the tag-structure check in three ways: the findings function on a fixed broken document,
 * the command-line runner's output shapes and exit codes, and the in-app command that lists
 * problems and selects each one. The first two tests share kBroken, so the same four findings show
 * up as offsets, line:column pairs and both message forms. The run helper captures the runner's
 * stdout and stderr through temporary files and returns them joined. The command tests use the
 * running-app fixture and scripted message boxes, and find the list window by its object name.
 */
#include "support/AppFixture.h"

#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"
#include "tools/CommandLineCheck.h"
#include "tools/TagStructureCheck.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;
using Shown = ScriptedMessageBoxes::Shown;

// The CR LF breaks and the character outside the BMP make the expected columns depend on how lines
// and characters are counted; the text holds exactly the four faults listed below.
const QString kBroken = "<html><head><title>x</title></head>\r\n<body>\r\n<p>Text <div>\u00E9\U0001D11E <b>bold</div></p>\r\n"
                        "<ul><li>a<li>b</li></li></ul><link rel=stylesheet href=a.css></link>\r\n</body></html>";

TEST(TagStructureCheckTest, FindingsWithTheirPlaces)
{
    QStringList got;
    // Each finding is flattened to "line:column at+length message | messageWithLine", so one list
    // comparison covers all six fields in order.
    for (const TagStructureCheck::Finding &f : TagStructureCheck::findings(kBroken))
        got << QString("%1:%2 %3+%4 %5 | %6").arg(f.line).arg(f.column).arg(f.at).arg(f.length).arg(f.message,
                                                                                                   f.messageWithLine);
    // Offsets are looked up in kBroken itself, so the expectations follow the string if it is
    // edited; for </li> the last one is the one reported.
    const qsizetype b = kBroken.indexOf("<b>");
    const qsizetype p = kBroken.indexOf("</p>");
    const qsizetype li = kBroken.lastIndexOf("</li>");
    const qsizetype link = kBroken.indexOf("</link>");
    // The column counts the character outside the BMP once; a CR LF is one line break.
    EXPECT_EQ(got, (QStringList{QString("3:17 %1+3 <B> has no </B> | <B> at line 3 has no </B>").arg(b),
                                QString("3:30 %1+4 </P> has no <P> | </P> at line 3 has no <P>").arg(p),
                                QString("4:20 %1+5 </LI> has no <LI> | </LI> at line 4 has no <LI>").arg(li),
                                QString("4:62 %1+7 </LINK>: a link element has no end tag | </LINK> at line 4: a link "
                                        "element has no end tag")
                                    .arg(link)}));
    // A doctype and unclosed p and li elements give no findings, so implied end tags are not
    // reported.
    EXPECT_TRUE(TagStructureCheck::findings(u"<!DOCTYPE html><p>a<p>b<ul><li>x</ul>").empty());
}

// Sends both streams to anonymous temporary files and reads them back in order, out then err, so
// the result is stdout followed by stderr; *code receives the exit status.
QString run(const QStringList &files, bool where, int *code)
{
    FILE *out = std::tmpfile();
    FILE *err = std::tmpfile();
    *code = runCommandLineCheck(files, out, err, where, true);
    QByteArray bytes;
    for (FILE *f : {out, err}) {
        // Writing left the position at the end; without the rewind, fread would read nothing.
        std::rewind(f);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, static_cast<qsizetype>(n));
        // Closing a tmpfile stream also deletes the file.
        std::fclose(f);
    }
    return QString::fromUtf8(bytes);
}

// The exit status is 0 when every file is clean, 1 when any finding is printed, and 2 when a file
// cannot be read, even if another file is good.
TEST(TagStructureCheckTest, CommandLineShapesAndExitStatus)
{
    QTemporaryDir dir;
    const auto write = [&](const QString &name, const QString &text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return f.fileName();
    };
    // Clean only because p, tr and td end tags may be left out.
    const QString good = write("good.html", "<!DOCTYPE html>\n<p>One<p>Two\n<table><tr><td>a<td>b</table>\n");
    const QString bad = write("bad.html", kBroken);
    int code = -1;
    EXPECT_EQ(run({good}, false, &code), good + ": Finished Checking Document\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(run({good}, true, &code), "") << "with --where a clean file prints nothing";
    EXPECT_EQ(code, 0);
    // Files are reported in argument order. Without --where, each finding prints as "file: message
    // with line" and each clean file prints a finished line. toStdString makes gtest print a
    // readable diff.
    EXPECT_EQ(run({bad, good}, false, &code).toStdString(),
              (bad + ": <B> at line 3 has no </B>\n" + bad + ": </P> at line 3 has no <P>\n" + bad
               + ": </LI> at line 4 has no <LI>\n" + bad + ": </LINK> at line 4: a link element has no end tag\n" + good
               + ": Finished Checking Document\n")
                  .toStdString());
    EXPECT_EQ(code, 1);
    // With --where, the form is "file:line:column: message".
    EXPECT_EQ(run({bad}, true, &code).toStdString(),
              (bad + ":3:17: <B> has no </B>\n" + bad + ":3:30: </P> has no <P>\n" + bad + ":4:20: </LI> has no <LI>\n"
               + bad + ":4:62: </LINK>: a link element has no end tag\n")
                  .toStdString());
    EXPECT_EQ(code, 1);
    const QString missing = dir.filePath("none.html");
    // Only the prefix is checked, because the reason after the last colon comes from the system.
    EXPECT_TRUE(run({good, missing}, true, &code).contains("tavro32: cannot read " + missing + ": "));
    EXPECT_EQ(code, 2);
}

class CheckStructureCommandTest : public RunningAppFixture
{
protected:
    // Returns nullptr when the command opened no list window.
    QListWidget *list() { return main().findChild<QListWidget *>("structureList"); }
};

TEST_F(CheckStructureCommandTest, ListsTheProblemsAndGoesToEach)
{
    DocumentWindow *doc = main().NewDocumentWindow();
    TextEditor *ed = doc->editor();
    ed->setText("<b>bold <i>both</b> italic</i>\n<ul><li>a<li>b</li></li></ul>");
    doc->setSavedState("YES");
    choose("mnucts");
    QListWidget *items = list();
    ASSERT_NE(items, nullptr) << "the list opens";
    EXPECT_EQ(items->window()->windowTitle(), "Check tag structure");
    QStringList shown;
    for (int k = 0; k < items->count(); ++k)
        shown << items->item(k)->text();
    // An end tag that closes across an open inner element is reported as crossing it, not as
    // unmatched.
    EXPECT_EQ(shown, (QStringList{"</B> at line 1 crosses <I>", "</LI> at line 2 has no <LI>"}));
    EXPECT_EQ(main().info(), "2 tags out of place");
    EXPECT_TRUE(messages->shown.empty()) << "no message box when there is something to list";

    // Enter on the second row selects that tag in the document.
    items->setCurrentRow(1);
    QTest::keyClick(items, Qt::Key_Return);
    const QString text = ed->text();
    EXPECT_EQ(ed->selStart(), text.lastIndexOf("</li>"));
    EXPECT_EQ(ed->selText(), "</li>");
    EXPECT_EQ(main().info(), "</LI> at line 2 has no <LI>");
    // The Go to button does the same for the current row.
    items->setCurrentRow(0);
    items->window()->findChild<QPushButton *>("structureGo")->click();
    EXPECT_EQ(ed->selText(), "</b>");
    EXPECT_EQ(ed->text(), text) << "the check changes nothing";
    EXPECT_EQ(doc->savedState(), "YES");

    // Edited since the check: the list is made again before it goes anywhere.
    ed->setSelStart(text.indexOf("</ul>"));
    ed->replaceSelection("</li>");
    items->setCurrentRow(0);
    // Enter on a stale list runs the check again, replaces the rows and reports the new count
    // instead of selecting.
    QTest::keyClick(items, Qt::Key_Return);
    shown.clear();
    for (int k = 0; k < items->count(); ++k)
        shown << items->item(k)->text();
    EXPECT_EQ(shown, (QStringList{"</B> at line 1 crosses <I>", "</LI> at line 2 has no <LI>",
                                  "</LI> at line 2 has no <LI>"}));
    EXPECT_EQ(main().info(), "The document changed: checked again, 3 tags out of place.");
    EXPECT_EQ(ed->selText(), "") << "nothing selected from places that moved";

    // Close hides the window without destroying it, so the pointer can still be queried.
    items->window()->findChild<QPushButton *>("structureClose")->click();
    EXPECT_FALSE(items->window()->isVisible());
}

// With no findings, the command shows one information box, puts the same text in the status, and
// never creates the list window.
TEST_F(CheckStructureCommandTest, CleanDocumentSaysSo)
{
    DocumentWindow *doc = main().NewDocumentWindow();
    doc->editor()->setText("<!DOCTYPE html><title>x</title><p>One<p>Two<ul><li>a<li>b</ul>");
    messages->expect(Answer::Ok);
    choose("mnucts");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], (Shown{"Every tag has its partner.", MessageBoxes::Buttons::Ok,
                                         MessageBoxes::Icon::Information, ""}));
    EXPECT_EQ(main().info(), "Every tag has its partner.");
    EXPECT_EQ(list(), nullptr);
}

} // namespace
} // namespace tavro::test
