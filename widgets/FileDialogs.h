#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Every file and folder chooser of the program goes through here, like the message boxes:
// a test switches showing off and queues what a person would choose. The choosers open in
// the user's Pictures folder, or the home folder when there is none.
namespace FileDialogs {

// A folder; empty when cancelled.
QString existingFolder(QWidget* parent, const QString& title);
// Files to open; `filters` in Qt's form ("All (*.jpg *.bmp);;Bitmaps (*.bmp)"). Empty when
// cancelled.
QStringList openFiles(QWidget* parent, const QString& title, const QString& filters);
QString openFile(QWidget* parent, const QString& title, const QString& filters);

// Test seam: with showing off, no chooser appears and each takes the next queued answer
// (nothing chosen when none is queued). An empty list stands for Cancel.
void setShowing(bool showing);
void setNextAnswer(const QStringList& paths);
// The titles of the choosers asked for, in order.
QStringList history();
void clearHistory();

} // namespace FileDialogs
