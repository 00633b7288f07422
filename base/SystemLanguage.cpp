/*
 * Maps POSIX locale names to Windows language numbers through two constant tables.
 * languageIdForLocale() normalises the name, looks for language and region together, then for the
 * language alone, and settles on 1033 if both fail. systemLanguageId() passes it the first locale
 * variable that is not empty. The tables are built on first use and only read afterwards.
 */
#include "base/SystemLanguage.h"

#include <QHash>

namespace platform {

namespace {

    // Keys must be a lower-case language, an underscore and an upper-case region, because the
    // lookup builds that form; a row spelled otherwise would never match. A number is the
    // sublanguage times 1024 plus the primary language: zh_TW is 1 * 1024 + 4 = 1028 and zh_CN is
    // 2 * 1024 + 4 = 2052.
    const QHash<QString, int>& regionTable()
    {
        static const QHash<QString, int> table = {
            { QStringLiteral("zh_CN"), 2052 },
            { QStringLiteral("zh_TW"), 1028 },
            { QStringLiteral("zh_HK"), 3076 },
            { QStringLiteral("zh_SG"), 4100 },
            { QStringLiteral("zh_MO"), 5124 },
            { QStringLiteral("en_US"), 1033 },
            { QStringLiteral("en_GB"), 2057 },
            { QStringLiteral("en_AU"), 3081 },
            { QStringLiteral("en_CA"), 4105 },
            { QStringLiteral("en_NZ"), 5129 },
            { QStringLiteral("en_IE"), 6153 },
            { QStringLiteral("en_ZA"), 7177 },
            { QStringLiteral("en_IN"), 16393 },
            { QStringLiteral("de_DE"), 1031 },
            { QStringLiteral("de_CH"), 2055 },
            { QStringLiteral("de_AT"), 3079 },
            { QStringLiteral("fr_FR"), 1036 },
            { QStringLiteral("fr_BE"), 2060 },
            { QStringLiteral("fr_CA"), 3084 },
            { QStringLiteral("fr_CH"), 4108 },
            { QStringLiteral("es_ES"), 3082 },
            { QStringLiteral("es_MX"), 2058 },
            { QStringLiteral("it_IT"), 1040 },
            { QStringLiteral("pt_BR"), 1046 },
            { QStringLiteral("pt_PT"), 2070 },
            { QStringLiteral("nl_NL"), 1043 },
            { QStringLiteral("nl_BE"), 2067 },
            { QStringLiteral("ja_JP"), 1041 },
            { QStringLiteral("ko_KR"), 1042 },
            { QStringLiteral("ru_RU"), 1049 },
            { QStringLiteral("pl_PL"), 1045 },
            { QStringLiteral("sv_SE"), 1053 },
            { QStringLiteral("da_DK"), 1030 },
            { QStringLiteral("fi_FI"), 1035 },
            { QStringLiteral("nb_NO"), 1044 },
            { QStringLiteral("cs_CZ"), 1029 },
            { QStringLiteral("hu_HU"), 1038 },
            { QStringLiteral("el_GR"), 1032 },
            { QStringLiteral("tr_TR"), 1055 },
            { QStringLiteral("uk_UA"), 1058 },
            { QStringLiteral("ar_SA"), 1025 },
            { QStringLiteral("he_IL"), 1037 },
            { QStringLiteral("th_TH"), 1054 },
            { QStringLiteral("vi_VN"), 1066 },
            { QStringLiteral("id_ID"), 1057 },
        };
        return table;
    }

    // The number of each language's main region, for regions the table does not name.
    const QHash<QString, int>& languageTable()
    {
        // Keys are bare lower-case languages. "no" stands beside "nb" with the same number, so
        // "no_NO", which has no row in the region table, still gives 1044. Plain "pt" gives the
        // number of pt_PT, not of pt_BR.
        static const QHash<QString, int> table = {
            { QStringLiteral("zh"), 2052 },
            { QStringLiteral("en"), 1033 },
            { QStringLiteral("de"), 1031 },
            { QStringLiteral("fr"), 1036 },
            { QStringLiteral("es"), 3082 },
            { QStringLiteral("it"), 1040 },
            { QStringLiteral("pt"), 2070 },
            { QStringLiteral("nl"), 1043 },
            { QStringLiteral("ja"), 1041 },
            { QStringLiteral("ko"), 1042 },
            { QStringLiteral("ru"), 1049 },
            { QStringLiteral("pl"), 1045 },
            { QStringLiteral("sv"), 1053 },
            { QStringLiteral("da"), 1030 },
            { QStringLiteral("fi"), 1035 },
            { QStringLiteral("nb"), 1044 },
            { QStringLiteral("no"), 1044 },
            { QStringLiteral("cs"), 1029 },
            { QStringLiteral("hu"), 1038 },
            { QStringLiteral("el"), 1032 },
            { QStringLiteral("tr"), 1055 },
            { QStringLiteral("uk"), 1058 },
            { QStringLiteral("ar"), 1025 },
            { QStringLiteral("he"), 1037 },
            { QStringLiteral("th"), 1054 },
            { QStringLiteral("vi"), 1066 },
            { QStringLiteral("id"), 1057 },
        };
        return table;
    }

} // namespace

int languageIdForLocale(const QString& localeName)
{
    QString name = localeName;
    // "zh_CN.UTF-8@euro" -> "zh_CN"; "zh-CN" is accepted too.
    name = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    // A missing part comes back empty: "de" has the region "", so the key "de_" matches nothing
    // and the language table answers with 1031.
    const QString language = name.section(QLatin1Char('_'), 0, 0).toLower();
    // Only the second part counts: "zh_Hans_CN" gives the region "HANS", which has no row, and so
    // ends at 2052 through the language.
    const QString region = name.section(QLatin1Char('_'), 1, 1).toUpper();
    const auto exact = regionTable().constFind(language + QLatin1Char('_') + region);
    if (exact != regionTable().constEnd())
        return *exact;
    // "fr_LU" arrives here and gives 1036; "C" becomes "c", has no row and gives 1033.
    return languageTable().value(language, 1033);
}

int systemLanguageId()
{
    // The order matters, as LC_ALL overrides the others. A variable set to nothing is skipped like
    // an unset one, but "C" ends the search: LC_ALL=C with LANG=de_DE gives 1033.
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return languageIdForLocale(value);
    }
    return 1033;
}

} // namespace platform
