/*
 * Wraps a QSerialPort that exists only while the port is open. Settings, handshaking, threshold
 * and read length are kept in fields; they are applied when the port opens, or at once when set
 * while it is open. Incoming data raises OnComm(comEvReceive) once the waiting count reaches the
 * threshold. A device that is lost closes the port and raises comEventDCB. A failed Open leaves a
 * short reason and a detail text behind.
 */
#include "platform/track/cCommPort.h"

#include "platform/track/PortNames.h"

#include <QFileInfo>
#include <QSerialPort>

cCommPort::cCommPort(QObject* parent) : QObject(parent) {}

cCommPort::~cCommPort()
{
    // The port is a child of this object, but Close also disconnects it, so none of its signals
    // reach a half-destroyed object.
    Close();
}

void cCommPort::SetCommPort(int port) { m_portNumber = port; }
int cCommPort::CommPort() const { return m_portNumber; }
void cCommPort::SetDevice(const QString& devicePath) { m_device = devicePath; }
QString cCommPort::Device() const { return m_device; }
QString cCommPort::Settings() const { return m_settings; }
void cCommPort::SetHandshaking(int handshaking)
{
    m_handshaking = handshaking;
    // While closed, the value is kept and applied by the next Open.
    if (m_port)
        m_port->setFlowControl(FlowControlFor(handshaking));
}
int cCommPort::Handshaking() const { return m_handshaking; }
void cCommPort::SetRThreshold(int threshold) { m_threshold = threshold; }
int cCommPort::RThreshold() const { return m_threshold; }
// A negative length becomes 0, which means read everything that waits.
void cCommPort::SetInputLen(int length) { m_inputLen = std::max(length, 0); }
int cCommPort::InputLen() const { return m_inputLen; }
QString cCommPort::LastError() const { return m_lastError; }
QString cCommPort::LastErrorDetail() const { return m_lastErrorDetail; }
bool cCommPort::PortOpen() const { return m_port && m_port->isOpen(); }

bool cCommPort::SetSettings(const QString& settings)
{
    // Only no parity, 8 data bits and 1 stop bit are spoken by a unit.
    const QStringList parts = settings.split(QLatin1Char(','));
    bool ok = false;
    const qint32 baud = parts.value(0).toInt(&ok);
    // Accepts only four parts: a positive integer rate, N in either case, then exactly 8 and 1. So
    // "9600,n,8,1" passes, while "9600,N,8,2" and "9600,N,8" fail and leave the previous settings
    // in place.
    if (parts.size() != 4 || !ok || baud <= 0 || parts[1].compare(QLatin1String("N"), Qt::CaseInsensitive) != 0
        || parts[2] != QLatin1String("8") || parts[3] != QLatin1String("1"))
        return false;
    m_settings = settings;
    m_baud = baud;
    if (m_port)
        m_port->setBaudRate(baud);
    return true;
}

bool cCommPort::Open()
{
    m_lastError.clear();
    m_lastErrorDetail.clear();
    if (PortOpen()) {
        m_lastError = QStringLiteral("Port already open");
        return false;
    }
    // An explicit device takes precedence over the port number.
    const QString device = m_device.isEmpty() ? ResolvePortNumber(m_portNumber) : m_device;
    if (device.isEmpty() || !QFileInfo::exists(device)) {
        m_lastError = QStringLiteral("Invalid port number");
        m_lastErrorDetail = device.isEmpty() ? QStringLiteral("port %1 names no device").arg(m_portNumber)
                                             : device + QStringLiteral(": no such device");
        return false;
    }
    auto* port = new QSerialPort(this);
    port->setPortName(device);
    port->setBaudRate(m_baud);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(FlowControlFor(m_handshaking));
    if (!port->open(QIODevice::ReadWrite)) {
        const auto error = port->error();
        // Any failure other than a missing device, a permission error included, is reported as
        // "Port already open".
        m_lastError = error == QSerialPort::DeviceNotFoundError ? QStringLiteral("Invalid port number")
                                                                 : QStringLiteral("Port already open");
        m_lastErrorDetail = device + QStringLiteral(": ") + port->errorString();
        // The port was never connected or stored, so it can be deleted at once.
        delete port;
        return false;
    }
    connect(port, &QSerialPort::readyRead, this, &cCommPort::HandleReadyRead);
    connect(port, &QSerialPort::errorOccurred, this, &cCommPort::HandleError);
    m_port = port;
    return true;
}

void cCommPort::Close()
{
    if (!m_port)
        return;
    // Disconnecting first keeps close() from calling back into HandleError. deleteLater is used
    // because Close can run inside HandleError, a slot the port itself is still calling.
    m_port->disconnect(this);
    m_port->close();
    m_port->deleteLater();
    m_port = nullptr;
}

bool cCommPort::Output(const QByteArray& text)
{
    if (!PortOpen())
        return false;
    // write() only queues the bytes. A short count is taken as failure.
    return m_port->write(text) == text.size();
}

int cCommPort::InBufferCount() const
{
    return PortOpen() ? static_cast<int>(m_port->bytesAvailable()) : 0;
}

QByteArray cCommPort::Input()
{
    if (!PortOpen())
        return {};
    // read() returns fewer than m_inputLen bytes when fewer are waiting.
    return m_inputLen > 0 ? m_port->read(m_inputLen) : m_port->readAll();
}

void cCommPort::RaiseCommEvent(int code)
{
    emit OnComm(code);
}

void cCommPort::HandleReadyRead()
{
    // A threshold of 0 never raises an event. A single readyRead raises at most one event, however
    // much arrived.
    if (m_threshold > 0 && InBufferCount() >= m_threshold)
        emit OnComm(comEvReceive);
}

void cCommPort::HandleError()
{
    if (!m_port)
        return;
    const auto error = m_port->error();
    // Time-outs are not line faults and leave the port as it is.
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError)
        return;
    m_lastErrorDetail = m_port->portName() + QStringLiteral(": ") + m_port->errorString();
    // A device that vanished or hung up (reads fail for good): the
    // control's port-state error.
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError) {
        Close();
        emit OnComm(comEventDCB);
    }
}

#include "moc_cCommPort.cpp"
