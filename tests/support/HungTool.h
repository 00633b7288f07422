#pragma once

#include <QByteArray>
#include <QString>

// A desktop tool that never answers: a real script named `name` in `folder` that sleeps for
// 30 s, put first on PATH for the life of the object, so that a real backend with its
// ordinary command runner starts it and waits for it.
class HungTool {
public:
    HungTool(const QString& folder, const QString& name);
    ~HungTool();
    HungTool(const HungTool&) = delete;
    HungTool& operator=(const HungTool&) = delete;

private:
    QByteArray m_savedPath;
};
