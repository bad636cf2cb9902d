#pragma once
// The user-interface language: chosen at start-up from the stored choice or the system
// locale, the application's and Qt's catalogues installed for it, the list of languages the
// program carries, and a new choice stored for the next start.
//
// Application catalogues are resources named ":/i18n_" + code (English is the fallback); Qt's
// own catalogues are "qt_" + code in Qt's translations folder. The choice is kept in the
// settings under "Language/Code".

#include <QString>
#include <QStringList>
#include <QTranslator>

namespace Xol {

class AppLanguage
{
public:
    // catalogue_prefix and qt_folder default to the resources and Qt's translations folder;
    // another prefix (a folder path plus "i18n_") serves catalogues from files.
    explicit AppLanguage(QString catalogue_prefix = QStringLiteral(":/i18n_"),
                         QString qt_folder = QString());

    // The stored "Language/Code", or the empty text.
    QString language_from_settings() const;
    // Whether the application carries a catalogue for code.
    bool has_translation(const QString& code) const;
    // Every catalogue found: codes and English language names; english_index is the position
    // of "en" (-1 without one). True when at least one was found.
    bool available_languages(QStringList& codes, QStringList& names, int& english_index) const;
    // The value at the position of the first key equal to key; empty when there is none.
    static QString lookup_by_code(const QStringList& values, const QStringList& keys, const QString& key);
    // Qt's English name of the language of code ("de" -> "German").
    static QString language_name(const QString& code);

    // The start-up choice: the stored code when it has a catalogue, else the locale's
    // language when it has one, else English. False when not even English is there.
    bool initial_language(QString& resource_path, QString& code) const;
    // Stores code for the next start; false when it is the stored one already or has no
    // catalogue.
    bool switch_language(const QString& code) const;
    // Loads Qt's and the application's catalogues for the start-up choice into the two
    // translators and installs them in the application.
    bool load_translation();

    QTranslator& qt_translator() { return qt_translator_; }
    QTranslator& app_translator() { return app_translator_; }

private:
    QString catalogue(const QString& code) const { return prefix_ + code; }

    QString prefix_;
    QString qt_folder_;
    QTranslator qt_translator_;    // Qt's own texts
    QTranslator app_translator_;   // the application's texts
};

}  // namespace Xol
