#include "platform/os/links.h"

#include "platform/os/desktop.h"
#include "platform/os/desktop_links.h"

#include <QDesktopServices>
#include <QGuiApplication>

#include <mutex>

namespace tolve::os {
namespace {

std::mutex gOpenerMutex;
LinkOpener gOpener;

constexpr const char* kNotOpened = "The link could not be opened.";
constexpr const char* kNotWeb = "This is not a web address that can be opened.";

std::string_view trimmed(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The scheme the text starts with ("scheme:"), or empty. "host:8080/..." is a
// host with a port, not a scheme.
std::string_view leadingScheme(std::string_view s) {
  size_t i = 0;
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (s.empty() || !alpha(s[0])) return {};
  while (i < s.size() && (alpha(s[i]) || digit(s[i]) || s[i] == '+' || s[i] == '-' || s[i] == '.')) ++i;
  if (i >= s.size() || s[i] != ':') return {};
  size_t j = i + 1;
  while (j < s.size() && digit(s[j])) ++j;
  const bool port = j > i + 1 && (j == s.size() || s[j] == '/' || s[j] == '?' || s[j] == '#');
  return port ? std::string_view{} : s.substr(0, i);
}

}  // namespace

namespace detail {

OsResult openCheckedLink(const QUrl& url) {
  LinkOpener opener;
  {
    std::lock_guard lock(gOpenerMutex);
    opener = gOpener;
  }
  bool opened = false;
  if (opener) {
    opened = opener(url.toString(QUrl::FullyEncoded).toStdString());
  } else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // The desktop's services need the GUI application object.
    opened = QDesktopServices::openUrl(url);
  }
  return opened ? OsResult::success() : OsResult::failure(kNotOpened);
}

}  // namespace detail

namespace {

// A web address opened, a mail link passed on to the mail handler only when
// `mailToo`; anything else refused.
OsResult openWeb(std::string_view field, bool mailToo) {
  const std::string_view text = trimmed(field);
  if (text.empty()) return OsResult::failure("There is no web address to open.");
  if (detail::hasControlCharacter(text)) return OsResult::failure(kNotWeb);

  QString address = detail::fromProgramText(text);
  const std::string_view scheme = leadingScheme(text);
  if (scheme.empty()) {
    // A bare address: never a path of this machine or a network share.
    const char first = text.front();
    if (first == '/' || first == '\\' || first == '.' || first == '~') return OsResult::failure(kNotWeb);
    address.prepend(QStringLiteral("http://"));
  } else if (mailToo && startsWithNoCase(scheme, "mailto") && scheme.size() == 6) {
    return openMailLink(text.substr(7));
  } else if (!((startsWithNoCase(scheme, "http") && scheme.size() == 4) ||
               (startsWithNoCase(scheme, "https") && scheme.size() == 5))) {
    return OsResult::failure(kNotWeb);
  }

  const QUrl url(address, QUrl::TolerantMode);
  const QString s = url.scheme();
  if (!url.isValid() || (s != QLatin1String("http") && s != QLatin1String("https")) || url.host().isEmpty() ||
      address.contains(QLatin1Char('\\')))
    return OsResult::failure(kNotWeb);
  return detail::openCheckedLink(url);
}

}  // namespace

OsResult openWebLink(std::string_view field) { return openWeb(field, true); }

OsResult openWebPage(std::string_view field) { return openWeb(field, false); }

OsResult openMailLink(std::string_view address) {
  std::string_view text = trimmed(address);
  if (startsWithNoCase(text, "mailto:")) text = trimmed(text.substr(7));
  if (text.empty()) return OsResult::failure("There is no e-mail address to write to.");
  if (detail::hasControlCharacter(text)) return OsResult::failure("This is not an e-mail address that can be used.");
  // Every character is part of the address: all but the address's own are
  // sent encoded ("?", "&" and "#" included), so none starts a header, a
  // further field or a fragment, whatever a mail handler makes of the path.
  static const QByteArray kKeptAsIs = QByteArrayLiteral("@!$'()*+,;=:/");
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(QString::fromLatin1(QUrl::toPercentEncoding(detail::fromProgramText(text), kKeptAsIs)), QUrl::StrictMode);
  return detail::openCheckedLink(url);
}

void setLinkOpenerForTesting(LinkOpener opener) {
  std::lock_guard lock(gOpenerMutex);
  gOpener = std::move(opener);
}

}  // namespace tolve::os
