// A stand-in for a desktop's D-Bus service, for the tests of the Plasma and portal backends:
// it owns a service name on the bus it is started on, answers every call made to one
// object path, and appends each call (interface, member, signature, arguments) as a line
// of JSON to a record file.
//
//   desktop_dbus_recorder SERVICE PATH RECORD_FILE [ERROR_NAME ERROR_MESSAGE]
//
// With ERROR_NAME every call is answered with that error. Prints "ready" once it can be
// called.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

QJsonValue toJson(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String("a{sv}")) {
            QVariantMap map;
            argument >> map;
            return QJsonObject::fromVariantMap(map);
        }
        return QStringLiteral("<%1>").arg(argument.currentSignature());
    }
    return QJsonValue::fromVariant(value);
}

class CallRecorder : public QDBusVirtualObject {
public:
    CallRecorder(QString recordFile, QString errorName, QString errorMessage)
        : m_recordFile(std::move(recordFile))
        , m_errorName(std::move(errorName))
        , m_errorMessage(std::move(errorMessage))
    {
    }

    QString introspect(const QString&) const override { return QString(); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QJsonArray arguments;
        for (const QVariant& argument : message.arguments())
            arguments.append(toJson(argument));
        const QJsonObject call { { QStringLiteral("interface"), message.interface() },
            { QStringLiteral("member"), message.member() }, { QStringLiteral("signature"), message.signature() },
            { QStringLiteral("arguments"), arguments } };
        {
            // On disk before the answer goes out: the caller reads the record once answered.
            QFile record(m_recordFile);
            if (record.open(QIODevice::Append))
                record.write(QJsonDocument(call).toJson(QJsonDocument::Compact) + '\n');
        }

        if (!m_errorName.isEmpty())
            connection.send(message.createErrorReply(m_errorName, m_errorMessage));
        else if (message.member() == QLatin1String("SetWallpaperURI"))
            connection.send(message.createReply(
                QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/request/1/t")))));
        else
            connection.send(message.createReply());
        return true;
    }

private:
    QString m_recordFile;
    QString m_errorName;
    QString m_errorMessage;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4 && arguments.size() != 6) {
        std::fputs("usage: desktop_dbus_recorder SERVICE PATH RECORD_FILE [ERROR_NAME ERROR_MESSAGE]\n", stderr);
        return 2;
    }
    CallRecorder recorder(arguments[3], arguments.value(4), arguments.value(5));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(arguments[2], &recorder) || !bus.registerService(arguments[1])) {
        std::fputs(qPrintable(bus.lastError().message() + QLatin1Char('\n')), stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
