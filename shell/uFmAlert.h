#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FmAlert;
}
class TLanguageObject;

// A yes/no question that offers to stop asking it. Yes gives QDialog result 6, No and Esc 7,
// the frame's close button 2, as the callers compare with those numbers.
class TFmAlert : public QDialog {
    Q_OBJECT
public:
    static constexpr int kResultYes = 6;
    static constexpr int kResultNo = 7;
    static constexpr int kResultCancel = 2;

    explicit TFmAlert(QWidget* owner, TLanguageObject& language);
    ~TFmAlert() override;

    void setMessage(const QString& text);
    bool doNotShowAgain() const;

    // Message 1028: caption, check box and the two buttons from the language texts.
    void WMUpdateLanguage();

    Ui::FmAlert& ui() { return *m_ui; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::FmAlert> m_ui;
    TLanguageObject& m_language;
};
