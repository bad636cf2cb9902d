/*
 * Checks how AppLanguage picks, loads, switches and lists translation catalogues. The fixture
 * gives each test a temporary folder of catalogues and separate settings, and collects log
 * messages through a callback. A test usually adds catalogues, sets the default locale or a stored
 * code, and then builds an AppLanguage on the folder's prefix. Results are checked in three
 * places: return values, captured standard output and the collected log. The default locale and
 * installed translators belong to the whole process, so they are put back at the end.
 */
#include "Utils/AppLanguage.h"
#include "Utils/Logger.h"
#include "Utils/StringTools.h"

#include "Utils/tests/TestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include <mutex>

using namespace Xol;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

using Testing::core_app;

const QString k_qt_folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);

// Catalogues in a temporary folder (valid .qm files borrowed from Qt's own) and settings of
// their own, so that nothing touches the user's settings or another test's.
class AppLanguageTest : public testing::Test
{
protected:
    // The application object comes first, since the names set below identify it. The settings
    // paths must be set before a QSettings is created, because existing objects don't follow a
    // later change.
    void SetUp() override
    {
        core_app();
        ASSERT_TRUE(dir_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath("settings"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.filePath("settings"));
        QCoreApplication::setOrganizationName(QStringLiteral("XolTests"));
        // The random suffix gives every test its own settings, so a language code stored by one
        // test isn't read by the next.
        QCoreApplication::setApplicationName(QStringLiteral("AppLanguage-") + QString::fromStdString(random_string(8)));
        // QFile::copy and QFile::open don't create folders, so this one has to exist before a
        // catalogue is added.
        QDir(dir_.path()).mkdir("i18n");
        // A path and the start of a file name in one: adding "de" gives the file i18n/i18n_de,
        // without a .qm ending.
        prefix_ = dir_.filePath("i18n/i18n_");
        // A default-constructed QLocale takes on the current default, which TearDown restores.
        previous_locale_ = QLocale();
        log_id_ = Logging::add_callback(
            [this](const Logging::Message& m) {
                std::lock_guard<std::mutex> lock(mutex_);
                log_ += m.text + "\n";
            },
            0);
    }

    void TearDown() override
    {
        // The callback holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        Logging::remove_callback(log_id_);
        QLocale::setDefault(previous_locale_);
    }

    // Copies Qt's catalogue for the code, or the German one if Qt has none, since the tests need a
    // loadable file and not the right texts. QFile::copy doesn't overwrite, so adding the same
    // code twice returns false.
    bool add_catalogue(const QString& code)
    {
        QString source = k_qt_folder + "/qtbase_" + code + ".qm";
        if (!QFile::exists(source))
            source = k_qt_folder + "/qtbase_de.qm";
        return QFile::copy(source, prefix_ + code);
    }

    // Writes through a temporary QSettings with the organisation and application names from SetUp,
    // so it must run after them.
    void store_code(const QString& code) { QSettings().setValue("Language/Code", code); }

    // Returns a copy made under the lock, so the caller can search it while further messages
    // arrive.
    std::string log()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return log_;
    }

    QTemporaryDir dir_;
    QString prefix_;
    QLocale previous_locale_;
    int log_id_ = 0;
    std::mutex mutex_;
    std::string log_;
};

// Looks for the German file because add_catalogue falls back on exactly that one; with it present,
// any code can be added.
bool qt_catalogues_installed()
{
    return QFile::exists(k_qt_folder + "/qtbase_de.qm");
}

}  // namespace

TEST_F(AppLanguageTest, LocaleChoosesTheCatalogueWithoutAStoredCode)
{
    if (!qt_catalogues_installed())
        GTEST_SKIP() << "Qt's translations are not installed";
    ASSERT_TRUE(add_catalogue("de"));
    ASSERT_TRUE(add_catalogue("en"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    AppLanguage language(prefix_);
    EXPECT_EQ(language.language_from_settings(), QString());

    CaptureStdout();
    QString path, code;
    EXPECT_TRUE(language.initial_language(path, code));
    EXPECT_EQ(GetCapturedStdout(), "AppLanguage: from local: " + (prefix_ + "de").toStdString() + "\n");
    EXPECT_EQ(path, prefix_ + "de");
    EXPECT_EQ(code, "de");

    CaptureStdout();
    EXPECT_TRUE(language.load_translation());
    // Ends the capture and drops the text. A capture must be closed before the next one starts, so
    // each CaptureStdout here has its partner.
    GetCapturedStdout();
    EXPECT_FALSE(language.qt_translator().isEmpty());   // Qt's German catalogue
    EXPECT_FALSE(language.app_translator().isEmpty());
    EXPECT_NE(log().find("Language: German"), std::string::npos) << log();
    // The translators are members of a local object. Taking them off the application here lets
    // later tests run untranslated.
    QCoreApplication::removeTranslator(&language.qt_translator());
    QCoreApplication::removeTranslator(&language.app_translator());
}

TEST_F(AppLanguageTest, StoredCodeWinsOrFallsBack)
{
    if (!qt_catalogues_installed())
        GTEST_SKIP() << "Qt's translations are not installed";
    ASSERT_TRUE(add_catalogue("fr"));
    ASSERT_TRUE(add_catalogue("de"));
    ASSERT_TRUE(add_catalogue("en"));
    // With a German locale and a German catalogue at hand, a result of "fr" can only come from the
    // stored code.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    AppLanguage language(prefix_);
    QString path, code;

    store_code("fr");
    CaptureStdout();
    EXPECT_TRUE(language.initial_language(path, code));
    EXPECT_EQ(GetCapturedStdout(),
              "AppLanguage: from settings: found valid translation: " + (prefix_ + "fr").toStdString() + "\n");
    EXPECT_EQ(path, prefix_ + "fr");
    EXPECT_EQ(code, "fr");

    // A stored code without a catalogue: the stored code is kept as the code, English is used.
    store_code("xx");
    CaptureStdout();
    EXPECT_TRUE(language.initial_language(path, code));
    EXPECT_EQ(GetCapturedStdout(), "AppLanguage: from settings: translation not supported.\n");
    EXPECT_EQ(path, prefix_ + "en");
    EXPECT_EQ(code, "xx");

    // Without any catalogue at all (nothing under the resource names): no language.
    AppLanguage bare;
    CaptureStdout();
    EXPECT_FALSE(bare.initial_language(path, code));
    // The path is filled in even though the call fails, and load_translation then names it in its
    // log message.
    EXPECT_EQ(path, ":/i18n_en");
    EXPECT_FALSE(bare.load_translation());
    GetCapturedStdout();
    EXPECT_NE(log().find("Could not load translation: :/i18n_en"), std::string::npos) << log();
}

TEST_F(AppLanguageTest, MissingQtCatalogueDoesNotStopTheApplicationCatalogue)
{
    if (!qt_catalogues_installed())
        GTEST_SKIP() << "Qt's translations are not installed";
    ASSERT_TRUE(add_catalogue("en"));
    // No catalogue is added for Swahili, so the application falls back to English, while the Qt
    // catalogue is still looked for under "sw". The two lookups fail or succeed separately.
    QLocale::setDefault(QLocale(QLocale::Swahili));
    // The second argument points the search for Qt's catalogues at a folder that doesn't exist.
    AppLanguage language(prefix_, dir_.filePath("no-qt-catalogues"));
    CaptureStdout();
    EXPECT_TRUE(language.load_translation());
    GetCapturedStdout();
    EXPECT_NE(log().find("Could not load qt translation file for: sw"), std::string::npos) << log();
    EXPECT_NE(log().find("Language: English"), std::string::npos) << log();
    QCoreApplication::removeTranslator(&language.app_translator());
}

TEST_F(AppLanguageTest, SwitchLanguageStoresOnlyANewSupportedCode)
{
    // Opening for writing creates an empty file. That is enough here, as the test loads no
    // translation, and so it needs no installed Qt catalogues.
    ASSERT_TRUE(QFile(prefix_ + "de").open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile(prefix_ + "fr").open(QIODevice::WriteOnly));
    AppLanguage language(prefix_);
    store_code("de");

    CaptureStdout();
    EXPECT_FALSE(language.switch_language("de"));
    EXPECT_EQ(GetCapturedStdout(), "No language switch needed. Language is still: German\n");

    CaptureStdout();
    // An unsupported code is refused without output and leaves the stored "de" in place.
    EXPECT_FALSE(language.switch_language("xx"));
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(language.language_from_settings(), "de");

    EXPECT_TRUE(language.switch_language("fr"));
    EXPECT_EQ(language.language_from_settings(), "fr");
    EXPECT_NE(log().find("Switch to new language: French(fr)"), std::string::npos) << log();
}

TEST_F(AppLanguageTest, AvailableLanguagesListsEveryCatalogue)
{
    const QStringList shipped = {"de", "en", "es", "fr", "it", "ko", "zh_CN"};
    for (const QString& code : shipped)
        ASSERT_TRUE(QFile(prefix_ + code).open(QIODevice::WriteOnly));
    // A file in the same folder without the prefix, which must not turn up as a language.
    ASSERT_TRUE(QFile(dir_.filePath("i18n/readme.txt")).open(QIODevice::WriteOnly));
    AppLanguage language(prefix_);
    QStringList codes, names;
    // Neither a valid index nor the -1 used for "no English", so an index left unwritten would be
    // noticed.
    int english = -2;
    ASSERT_TRUE(language.available_languages(codes, names, english));
    EXPECT_EQ(codes, shipped);
    EXPECT_EQ(names, (QStringList{"German", "English", "Spanish", "French", "Italian", "Korean", "Chinese"}));
    // English is second in the list, so its index is 1.
    EXPECT_EQ(english, 1);
    EXPECT_TRUE(language.has_translation("zh_CN"));
    EXPECT_FALSE(language.has_translation("pt"));

    // Names and codes are matched by position: "fr" is at index 3 in codes, and names holds
    // "French" there. An unknown code gives an empty string.
    EXPECT_EQ(AppLanguage::lookup_by_code(names, codes, "fr"), "French");
    EXPECT_EQ(AppLanguage::lookup_by_code(names, codes, "pt"), QString());

    // The lists still hold the seven languages from above, so the checks below also show that a
    // failed call empties them.
    AppLanguage bare;   // no catalogues compiled in
    EXPECT_FALSE(bare.available_languages(codes, names, english));
    EXPECT_TRUE(codes.isEmpty());
    EXPECT_EQ(english, -1);
}
