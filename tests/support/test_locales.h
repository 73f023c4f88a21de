// The locales the program is tried under, compiled into the build tree (tests/CMakeLists.txt):
// a dotted capital I (Turkish), a decimal comma (German), other digits and right to left
// (Arabic), and a multibyte script (Japanese).
#pragma once

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace stipendo::testing {

inline const QStringList kTestLocales = {"tr_TR.UTF-8", "de_DE.UTF-8", "ar_EG.UTF-8", "ja_JP.UTF-8"};

inline QString TestLocalesFolder() { return QStringLiteral(STIPENDO_TEST_LOCALES_DIR); }

// Whether the locale was compiled (the package locales has its sources).
inline bool TestLocaleAvailable(const QString& locale) {
    return QFileInfo::exists(TestLocalesFolder() + "/" + locale + "/LC_CTYPE");
}

// An environment whose every setting is the locale, as a user's session under it.
inline QProcessEnvironment UnderLocale(QProcessEnvironment environment, const QString& locale) {
    environment.insert(QStringLiteral("LOCPATH"), TestLocalesFolder());
    environment.insert(QStringLiteral("LANG"), locale);
    environment.insert(QStringLiteral("LC_ALL"), locale);
    return environment;
}

}  // namespace stipendo::testing
