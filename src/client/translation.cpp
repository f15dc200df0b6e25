/*
 * Holds the current gettext catalogue behind a mutex-guarded shared pointer. UseLanguage builds a
 * new, immutable TCatalogue through Boost.Locale and swaps it in with Install. Translate,
 * TranslatePlural and CurrentLanguage copy the pointer under the lock and read it unlocked, so a
 * catalogue outlives every caller still using it. The language comes from the settings or, failing
 * that, from the environment. TranslateFormat accepts a translated printf format only when its
 * conversion list equals the original's.
 */
#include "client/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QString>
#include <boost/locale/generator.hpp>
#include <boost/locale/message.hpp>
#include <exception>
#include <locale>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/program_folder.h"
#include "settings/config_store.h"

namespace qv {

namespace {

// Registered with the generator and resolved to the domain index that every lookup passes.
constexpr char kDomain[] = "core";

// A loaded catalogue; immutable, shared by every thread that translates.
struct TCatalogue {
  // Owns the facet that Messages points into, so Messages is valid only while this locale lives in
  // the same catalogue.
  std::locale Locale;
  // Stays null when the locale has no message facet or loading threw; every lookup then falls back
  // to the original text.
  const boost::locale::message_format<char>* Messages = nullptr;
  int Domain = 0;
  QString Language;
};

// The catalogue is replaced whole and never modified, so readers need the mutex only to copy the
// pointer.
struct TCurrent {
  std::mutex Mutex;
  std::shared_ptr<const TCatalogue> Catalogue;
};

// A function-local static, so it is built on first use rather than at an unspecified point of
// static initialization.
TCurrent& Current() {
  static TCurrent current;
  return current;
}

// A concurrent Install cannot free the catalogue while the caller holds this copy.
std::shared_ptr<const TCatalogue> CurrentCatalogue() {
  TCurrent& current = Current();
  const std::lock_guard lock(current.Mutex);
  return current.Catalogue;
}

// The previous catalogue is freed when the last reader's copy is released.
void Install(std::shared_ptr<const TCatalogue> catalogue) {
  TCurrent& current = Current();
  const std::lock_guard lock(current.Mutex);
  current.Catalogue = std::move(catalogue);
}

// The first language named by the environment, in the order gettext consults it.
QString EnvironmentLanguage() {
  // LANGUAGE may list codes separated by colons, e.g. "de:fr"; only "de" is taken. An empty or
  // unset variable moves on to the next name.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(name);
    const QString first = value.section(u':', 0, 0).trimmed();
    if (!first.isEmpty()) return first;
  }
  return QString();
}

// Boost.Locale needs the encoding of the texts; catalogues are UTF-8.
std::string LocaleName(const QString& code) {
  QString name = code;
  // The modifier after @ must follow the encoding, so it is cut off and appended again: "sr@latin"
  // becomes "sr.UTF-8@latin". A name that already has an encoding, such as "de_DE.ISO-8859-1", is
  // kept.
  const qsizetype at = name.indexOf(u'@');
  const QString variant = at >= 0 ? name.mid(at) : QString();
  if (at >= 0) name.truncate(at);
  if (!name.contains(u'.')) name += QStringLiteral(".UTF-8");
  return (name + variant).toStdString();
}

// The conversions of a printf format ("%-2.1f", "%s"), in order; "%%" is none. Empty optional
// for a format whose conversions cannot be compared (positional "%1$d", a dangling "%").
std::optional<std::vector<std::string>> Conversions(const char* format) {
  static constexpr std::string_view kFlags = "-+ #0'";
  static constexpr std::string_view kLengths = "hljztLq";
  static constexpr std::string_view kTypes = "diouxXeEfFgGaAcspn";
  std::vector<std::string> found;
  const std::string_view text(format);
  for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at)) {
    std::size_t end = at + 1;
    // "%%" is a literal percent sign: both characters are skipped and the search goes on.
    if (end < text.size() && text[end] == '%') {
      at = end + 1;
      continue;
    }
    // Advances end past a run of characters from set; the calls below follow printf's order of
    // flags, width, precision and length.
    const auto skip = [&](std::string_view set) {
      while (end < text.size() && set.find(text[end]) != std::string_view::npos) ++end;
    };
    skip(kFlags);
    skip("0123456789*");
    if (end < text.size() && text[end] == '.') {
      ++end;
      skip("0123456789*");
    }
    skip(kLengths);
    // The end of the text or any other character counts as not comparable; in "%1$d" the 1 is
    // skipped as a width and '$' is no type, so the result is nullopt.
    if (end >= text.size() || kTypes.find(text[end]) == std::string_view::npos) return std::nullopt;
    // Stores the whole conversion from '%' to the type letter, e.g. "%-2.1f", so flags, width and
    // precision must match too.
    found.emplace_back(text.substr(at, end + 1 - at));
    at = end + 1;
  }
  return found;
}

}  // namespace

QString Translate(const char* text) {
  // Null or empty input returns an empty string and makes no lookup.
  if (text == nullptr || *text == '\0') return QString();
  const std::shared_ptr<const TCatalogue> catalogue = CurrentCatalogue();
  if (catalogue && catalogue->Messages) {
    // A null result means the catalogue has no entry for text and falls through to the original.
    if (const char* translated = catalogue->Messages->get(catalogue->Domain, nullptr, text)) {
      return QString::fromUtf8(translated);
    }
  }
  return QString::fromUtf8(text);
}

// Catalogue keys are the UTF-8 bytes of the original text, so the QString is converted back before
// the lookup.
QString Translate(const QString& text) { return Translate(text.toUtf8().constData()); }

QString TranslatePlural(const char* singular, const char* plural, int n) {
  const std::shared_ptr<const TCatalogue> catalogue = CurrentCatalogue();
  if (catalogue && catalogue->Messages) {
    if (const char* form = catalogue->Messages->get(catalogue->Domain, nullptr, singular, n))
      return QString::fromUtf8(form);
  }
  // The fallback follows English: only n == 1 takes the singular, so 0 and -1 take the plural.
  return QString::fromUtf8(n == 1 ? singular : plural);
}

QByteArray TranslateFormat(const char* format) {
  const QByteArray translated = Translate(format).toUtf8();
  const auto original = Conversions(format);
  // When the original itself is not comparable (nullopt), it is always returned. Example: "%d
  // files" translated as "%s Dateien" gives a different list, so "%d files" comes back.
  return original && original == Conversions(translated.constData()) ? translated
                                                                     : QByteArray(format);
}

void UseLanguage(const QString& code, const QString& localeFolder) {
  // Built completely before Install, so readers only ever see a finished catalogue.
  auto catalogue = std::make_shared<TCatalogue>();
  const QString language = code.isEmpty() ? EnvironmentLanguage() : code;
  // The stored code is the one the caller or the environment named, not what Boost.Locale
  // resolved.
  catalogue->Language = language.isEmpty() ? QStringLiteral("en") : language;
  try {
    boost::locale::generator generator;
    generator.add_messages_path(QFile::encodeName(localeFolder).toStdString());
    generator.add_messages_domain(kDomain);
    catalogue->Locale = generator(LocaleName(catalogue->Language));
    using TMessages = boost::locale::message_format<char>;
    // Without the facet, Messages stays null and texts stay unchanged.
    if (std::has_facet<TMessages>(catalogue->Locale)) {
      catalogue->Messages = &std::use_facet<TMessages>(catalogue->Locale);
      catalogue->Domain = catalogue->Messages->domain(kDomain);
    }
  } catch (const std::exception&) {
    // A damaged catalogue or an unknown locale name: texts stay untranslated.
    catalogue->Messages = nullptr;
  }
  // Installed even when loading failed, so CurrentLanguage reports the requested code while texts
  // stay untranslated.
  Install(std::move(catalogue));
}

void SetUpTranslation(const QString& settingsPath, const QString& localeFolder) {
  UseLanguage(ReadStartupLanguage(settingsPath).value_or(QString()), localeFolder);
}

void SetUpTranslation() { SetUpTranslation(SettingsFilePath(ProgramFolder()), LocaleFolder()); }

QString CurrentLanguage() {
  const std::shared_ptr<const TCatalogue> catalogue = CurrentCatalogue();
  return catalogue ? catalogue->Language : QStringLiteral("en");
}

QString LocaleFolder() {
  // The override wins even when the folder does not exist or holds no catalogue.
  const QString overridden = qEnvironmentVariable("QV7300_LOCALE_DIR");
  if (!overridden.isEmpty()) return overridden;
  return LocaleFolderFor(ProgramFolder());
}

QString LocaleFolderFor(const QString& programFolder) {
  const QString beside = QDir(programFolder).filePath(QStringLiteral("locale"));
  // A folder named locale beside the program counts even when it holds no catalogue.
  if (QFileInfo(beside).isDir()) return beside;
  // Installed: <prefix>/bin/qv7300cl and <prefix>/share/locale/<code>/LC_MESSAGES/core.mo. The
  // system's share/locale exists anyway, so it counts only when one of our catalogues is there.
  const QString shared = QDir::cleanPath(programFolder + QStringLiteral("/../share/locale"));
  if (!AvailableLanguages(shared).empty()) return shared;
#ifdef QV_BUILD_LOCALE_DIR
  const QString buildTree = QStringLiteral(QV_BUILD_LOCALE_DIR);
  if (QFileInfo(buildTree).isDir()) return buildTree;
#endif
  // When nothing fits, the folder beside the program is returned even though it does not exist.
  return beside;
}

std::vector<TLanguageInfo> AvailableLanguages(const QString& localeFolder) {
  std::vector<TLanguageInfo> languages;
  const QDir folder(localeFolder);
  const QStringList codes = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& code : codes) {
    const QString catalogue = code + QStringLiteral("/LC_MESSAGES/core.mo");
    // Only folders holding LC_MESSAGES/core.mo count; other folders are skipped.
    if (!QFileInfo(folder.filePath(catalogue)).isFile()) continue;
    const QLocale locale(code);
    // For a code QLocale cannot place, e.g. "xx", the locale is C, so the code itself is shown as
    // both names.
    const bool known = locale.language() != QLocale::C && locale.language() != QLocale::AnyLanguage;
    languages.push_back({code, known ? QLocale::languageToString(locale.language()) : code,
                         known ? locale.nativeLanguageName() : code});
  }
  return languages;
}

}  // namespace qv
