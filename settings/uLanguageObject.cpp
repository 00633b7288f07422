/*
 * Moves the program's texts between their compiled-in table, a TLanguageObject and language files.
 * Loading and saving build one list of section, key and text in table order and hand it to IniFile
 * in a single call, so position i means the same text throughout. LoadLanguageAtStart ties the
 * rest together: LanguageFilePath turns the setting into a path, the file fills the object, and
 * QtLocaleForLanguage picks the locale for Qt's own texts.
 */
#include "settings/uLanguageObject.h"

#include "base/QtTranslation.h"
#include "inifile/IniFile.h"
#include "settings/uConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace {

QString sectionOf(const TLanguageText& row)
{
    return QString::fromLatin1(row.section);
}

QString keyOf(const TLanguageText& row)
{
    return QString::fromLatin1(row.key);
}

QString defaultOf(const TLanguageText& row)
{
    return QString::fromUtf8(row.englishDefault);
}

} // namespace

TLanguageObject::TLanguageObject()
{
    for (std::size_t i = 0; i < kTextCount; ++i)
        m_texts[i] = defaultOf(kTexts[i]);
}

void TLanguageObject::LoadSettings(const IniFile* ini)
{
    if (!ini)
        return;
    QList<std::tuple<QString, QString, QString>> entries;
    entries.reserve(kTextCount);
    for (const TLanguageText& row : kTexts)
        entries.append({ sectionOf(row), keyOf(row), defaultOf(row) });
    // One reading of the file for all texts: the file is read again for every single read.
    const QStringList values = ini->readAll(entries);
    // The answers are matched to the texts by position alone, so entries must be built in table
    // order with no row left out.
    for (std::size_t i = 0; i < kTextCount; ++i)
        m_texts[i] = values[static_cast<qsizetype>(i)];
}

bool TLanguageObject::SaveSettings(IniFile* ini) const
{
    if (!ini)
        return true;
    QList<std::tuple<QString, QString, QString>> entries;
    entries.reserve(kTextCount);
    for (std::size_t i = 0; i < kTextCount; ++i)
        entries.append({ sectionOf(kTexts[i]), keyOf(kTexts[i]), m_texts[i] });
    return ini->writeAll(entries);
}

void TLanguageObject::LoadFromFile(const QString& fileName)
{
    const IniFile ini(fileName);
    LoadSettings(&ini);
}

bool TLanguageObject::SaveToFile(const QString& fileName) const
{
    IniFile ini(fileName);
    return SaveSettings(&ini);
}

TLanguageObject& GetLanguage()
{
    static TLanguageObject language;
    return language;
}

QString LanguageFilePath(const QString& shippedDataPath, const QString& language)
{
    if (language.contains(QLatin1Char('/')) || language.contains(QLatin1Char('\\')))
        return QString();
    const QString folder = shippedDataPath + QStringLiteral("languages/");
    const QString fileName = language + QStringLiteral(".lng");
    // The exact name wins; the folder is listed only when it is absent, so a setting of "chinese"
    // can still find "Chinese.lng".
    if (!QFileInfo::exists(folder + fileName)) {
        const QStringList entries = QDir(folder).entryList(QDir::Files);
        for (const QString& entry : entries) {
            if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
                return folder + entry;
        }
    }
    // With no match this path names a file that does not exist, so callers must test it, as
    // LoadLanguageAtStart does.
    return folder + fileName;
}

QString LanguageFilePath(const TConfig& config)
{
    return LanguageFilePath(config.ShippedDataPath(), config.Language());
}

QString WithoutMnemonic(const QString& caption)
{
    // Languages without Latin letters carry the accelerator in brackets after the text.
    static const QRegularExpression bracketed(QStringLiteral("[(\uFF08]&[^&][)\uFF09]"));
    // The brackets must go first: the loop below would strip only the "&" and turn "删除(&D)" into
    // "删除(D)".
    QString text = caption;
    text.remove(bracketed);
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "S&tart" gives "Start". A lone "&" at the very end has no letter to mark and is kept.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i; // "&&" stands for "&"; any other "&" marks the next letter
        plain.append(text[i]);
    }
    return plain;
}

QString QtLocaleForLanguage(const QString& language)
{
    QLocale locale(language);
    if (locale.language() == QLocale::C) {
        // Not a locale name: the language's English name, as language files are named.
        for (int each = QLocale::AnyLanguage + 1; each <= QLocale::LastLanguage; ++each) {
            const auto candidate = QLocale::Language(each);
            if (QLocale::languageToString(candidate).compare(language, Qt::CaseInsensitive) == 0) {
                locale = QLocale(candidate);
                break;
            }
        }
    }
    if (locale.language() == QLocale::C || locale.language() == QLocale::English)
        return QString();
    return locale.name();
}

bool LoadLanguageAtStart(const TConfig& config, TLanguageObject& language)
{
    const QString path = LanguageFilePath(config);
    // A folder bearing the file's name is refused too, and the return comes before either the
    // object or Qt's texts change.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    language.LoadFromFile(path);
    platform::useQtTranslation(QtLocaleForLanguage(config.Language()));
    return true;
}
