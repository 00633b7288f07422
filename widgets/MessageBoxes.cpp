#include "widgets/MessageBoxes.h"

#include "base/Product.h"

#include <QApplication>
#include <QInputDialog>
#include <QLoggingCategory>
#include <QMutex>
#include <QQueue>
#include <QThread>

namespace MessageBoxes {
namespace {

    Q_LOGGING_CATEGORY(lcWidgets, "mirevo.widgets")

    struct State {
        QMutex mutex;
        bool showing = true;
        QQueue<Answer> answers;
        QQueue<std::optional<QString>> texts;
        QList<Shown> history;
    };

    State& state()
    {
        static State s;
        return s;
    }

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

    QMessageBox::StandardButton showOnThisThread(QWidget* parent, QMessageBox::Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
    {
        QMessageBox box(icon, title, text, buttons, parent);
        if (defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(defaultButton);
        const int result = box.exec();
        // Closing the box another way answers with its default, or its only button.
        if (result == 0 || !(buttons & QMessageBox::StandardButton(result)))
            return fallbackAnswer(buttons, defaultButton);
        return QMessageBox::StandardButton(result);
    }

} // namespace

std::optional<Answer> answerInsteadOfShowing(const Shown& asked)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.history.append(asked);
    if (s.showing)
        return std::nullopt;
    return s.answers.isEmpty() ? Answer { QMessageBox::No, false } : s.answers.dequeue();
}

QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    {
        State& s = state();
        QMutexLocker lock(&s.mutex);
        s.history.append({ icon, title, text, buttons });
        if (!s.showing)
            return s.answers.isEmpty() ? fallbackAnswer(buttons, defaultButton) : s.answers.dequeue().button;
    }
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        return showOnThisThread(parent, icon, title, text, buttons, defaultButton);
    // A worker asks: the box belongs to the application's thread, and the worker waits.
    QMessageBox::StandardButton answer = fallbackAnswer(buttons, defaultButton);
    QMetaObject::invokeMethod(
        application, [&] { answer = showOnThisThread(nullptr, icon, title, text, buttons, defaultButton); },
        Qt::BlockingQueuedConnection);
    return answer;
}

std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& prompt, const QString& initial)
{
    {
        State& s = state();
        QMutexLocker lock(&s.mutex);
        s.history.append({ QMessageBox::NoIcon, title, prompt });
        if (!s.showing)
            return s.texts.isEmpty() ? std::nullopt : s.texts.dequeue();
    }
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
    try {
        command();
        return true;
    } catch (const std::exception& failure) {
        qCWarning(lcWidgets).noquote() << "A command failed:" << failure.what();
        error(parent, QString::fromUtf8(failure.what()));
        return false;
    }
}

void setShowing(bool showing)
{
    QMutexLocker lock(&state().mutex);
    state().showing = showing;
}

void setNextAnswer(QMessageBox::StandardButton button, bool checked)
{
    QMutexLocker lock(&state().mutex);
    state().answers.enqueue({ button, checked });
}

void setNextText(std::optional<QString> text)
{
    QMutexLocker lock(&state().mutex);
    state().texts.enqueue(std::move(text));
}

QList<Shown> history()
{
    QMutexLocker lock(&state().mutex);
    return state().history;
}

void clearHistory()
{
    QMutexLocker lock(&state().mutex);
    state().history.clear();
    state().answers.clear();
    state().texts.clear();
}

} // namespace MessageBoxes
