/*
 * Puts up message and input boxes or, with showing off, records the request and answers from a
 * queue. information(), question() and error() are show() with fixed arguments, and guard()
 * reports through error(), so all of them obey the same switch. Button answers and input texts
 * wait in separate queues, while one history takes both in the order asked.
 */
#include "widgets/MessageBoxes.h"

#include "base/Product.h"

#include <QInputDialog>
#include <QLoggingCategory>
#include <QQueue>

namespace MessageBoxes {
namespace {

    Q_LOGGING_CATEGORY(lcWidgets, "mirevo.widgets")

    struct State {
        bool showing = true;
        QQueue<Answer> answers;
        // An entry without a value is a queued Cancel.
        QQueue<std::optional<QString>> texts;
        QList<Shown> history;
    };

    State& state()
    {
        static State s;
        return s;
    }

    // Tries the given default, then No, then Ok. Yes and No without a default give No; Save and
    // Discard without one give NoButton.
    QMessageBox::StandardButton fallbackAnswer(
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
    {
        if (defaultButton != QMessageBox::NoButton)
            return defaultButton;
        if (buttons & QMessageBox::No)
            return QMessageBox::No;
        if (buttons & QMessageBox::Ok)
            return QMessageBox::Ok;
        return QMessageBox::NoButton;
    }

} // namespace

std::optional<Answer> answerInsteadOfShowing(const Shown& asked)
{
    State& s = state();
    if (s.showing)
        return std::nullopt;
    s.history.append(asked);
    // Here an empty queue gives No whatever buttons `asked` lists, unlike in show().
    return s.answers.isEmpty() ? Answer { QMessageBox::No, false } : s.answers.dequeue();
}

QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    State& s = state();
    if (!s.showing) {
        s.history.append({ icon, title, text, buttons });
        // A queued button is returned as it stands, without a look at `buttons`, and its `checked`
        // is dropped.
        return s.answers.isEmpty() ? fallbackAnswer(buttons, defaultButton) : s.answers.dequeue().button;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // exec() waits for the person and gives the pressed button's value as an int. The test against
    // `buttons` below means the caller gets a button it offered or what fallbackAnswer() picks.
    const int result = box.exec();
    // Closing the box another way answers with its default, or its only button.
    if (result == 0 || !(buttons & QMessageBox::StandardButton(result)))
        return fallbackAnswer(buttons, defaultButton);
    return QMessageBox::StandardButton(result);
}

std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& prompt, const QString& initial)
{
    State& s = state();
    if (!s.showing) {
        s.history.append({ QMessageBox::NoIcon, title, prompt });
        return s.texts.isEmpty() ? std::nullopt : s.texts.dequeue();
    }
    // Tells Cancel from an empty entry, since getText() returns an empty string for both.
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

void information(QWidget* parent, const QString& title, const QString& text)
{
    show(parent, QMessageBox::Information, title, text);
}

QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text)
{
    return show(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
}

void error(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Critical, product::kName, text);
}

bool guard(QWidget* parent, const std::function<void()>& command)
{
    // Only std::exception and types derived from it are caught; anything else thrown passes on to
    // the caller.
    try {
        command();
        return true;
    } catch (const std::exception& failure) {
        // Logged before the box, which holds up this function until it is closed.
        qCWarning(lcWidgets).noquote() << "A command failed:" << failure.what();
        error(parent, QString::fromUtf8(failure.what()));
        return false;
    }
}

void setShowing(bool showing)
{
    state().showing = showing;
}

void setNextAnswer(QMessageBox::StandardButton button, bool checked)
{
    state().answers.enqueue({ button, checked });
}

void setNextText(std::optional<QString> text)
{
    state().texts.enqueue(std::move(text));
}

QList<Shown> history()
{
    // A copy, so a list taken before clearHistory() keeps its entries.
    return state().history;
}

void clearHistory()
{
    // The showing switch stays as it is: if off, the next box gets its fallback answer.
    state().history.clear();
    state().answers.clear();
    state().texts.clear();
}

} // namespace MessageBoxes
