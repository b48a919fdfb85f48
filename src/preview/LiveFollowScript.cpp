#include "LiveServer.h"

// The script served at the end of every page: it asks the server for the page's version and,
// when that changed, makes the page like the new text in place, keeping where it was scrolled.

namespace tavro {

namespace {

constexpr char kFollowScript[] = R"JS(
(function () {
  if (window.__tavroLive) return;
  window.__tavroLive = true;
  var me = document.currentScript; // stays where it is: the text has no such script
  var seen = '%VERSION%';
  var base = location.pathname;
  function sameAttributes(from, to) {
    for (var i = to.attributes.length - 1; i >= 0; --i) {
      var name = to.attributes[i].name;
      if (!from.hasAttribute(name)) to.removeAttribute(name);
    }
    for (var j = 0; j < from.attributes.length; ++j) {
      var a = from.attributes[j];
      if (to.getAttribute(a.name) !== a.value) to.setAttribute(a.name, a.value);
    }
  }
  function sameChildren(from, to) {
    var next = Array.prototype.slice.call(from.childNodes);
    var now = Array.prototype.slice.call(to.childNodes).filter(function (n) { return n !== me; });
    var start = 0;
    while (start < next.length && start < now.length && now[start].isEqualNode(next[start])) ++start;
    var endNext = next.length, endNow = now.length;
    while (endNext > start && endNow > start && now[endNow - 1].isEqualNode(next[endNext - 1])) { --endNext; --endNow; }
    var before = endNow < now.length ? now[endNow] : null;
    for (var i = start; i < endNow; ++i) to.removeChild(now[i]);
    for (var k = start; k < endNext; ++k) to.insertBefore(document.importNode(next[k], true), before);
  }
  function show(text) {
    var x = window.scrollX, y = window.scrollY;
    var page = new DOMParser().parseFromString(text, 'text/html');
    sameAttributes(page.documentElement, document.documentElement);
    sameChildren(page.head, document.head);
    sameAttributes(page.body, document.body);
    sameChildren(page.body, document.body);
    window.scrollTo(x, y);
  }
  function ask() {
    fetch(base + '?live=version', {cache: 'no-store'}).then(function (r) {
      if (r.status === 404) throw 'gone';
      return r.text();
    }).then(function (version) {
      if (version === seen) return;
      return fetch(base + '?live=source', {cache: 'no-store'}).then(function (r) {
        var served = r.headers.get('Live-Version');
        return r.text().then(function (text) { show(text); seen = served || version; });
      });
    }).then(function () { setTimeout(ask, 100); }, function (why) {
      if (why !== 'gone') setTimeout(ask, 1000);
    });
  }
  setTimeout(ask, 100);
})();
)JS";

} // namespace

QByteArray LiveServer::withFollowScript(const QString &html, quint64 version)
{
    QString script = QString::fromLatin1(kFollowScript);
    script.replace(QStringLiteral("%VERSION%"), QString::number(version));
    // At the very end: the browser makes it the body's last child, after whatever the text ends
    // with, so the page's nodes are the same as the text's and later changes find them equal.
    return (html + QStringLiteral("<script>") + script + QStringLiteral("</script>")).toUtf8();
}

} // namespace tavro
