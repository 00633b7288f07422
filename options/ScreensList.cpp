/*
 * Captions the screens label and refills its list from the language texts.
 */
#include "options/ScreensList.h"

#include "settings/uLanguageObject.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>

void fillScreensList(QLabel& label, QComboBox& list, const TLanguageObject& language)
{
    label.setText(language.FmOptlblSeveralScreens_Caption());
    // "Se&veral screens" and "多个屏幕(&V)" alike are read out without their mnemonic.
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)|&(?=.)"));
    list.setAccessibleName(QString(language.FmOptlblSeveralScreens_Caption()).remove(mnemonic));
    // Without this a repeated call would append the three items again. The refill leaves the first
    // item current, so a caller has to set the stored choice afterwards.
    list.clear();
    list.addItems(
        { language.FmOptcboScreensSame(), language.FmOptcboScreensDifferent(), language.FmOptcboScreensAcross() });
}
