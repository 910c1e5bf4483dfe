#include "FakePanasonicCamera.h"

#include <QCryptographicHash>
#include <QMap>

namespace {

constexpr char realm[] = "AW-camera";
constexpr char nonce[] = "5f1a0c3e9b7d4a21";

QByteArray md5(const QByteArray& text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// The name="value" (or name=value) pairs after "Digest ".
QMap<QByteArray, QByteArray> digestFields(const QByteArray& header) {
    QMap<QByteArray, QByteArray> fields;
    qsizetype at = header.indexOf(' ');
    while (at >= 0 && at < header.size()) {
        while (at < header.size() && (header[at] == ' ' || header[at] == ',')) ++at;
        const qsizetype equals = header.indexOf('=', at);
        if (equals < 0) break;
        const QByteArray name = header.mid(at, equals - at).trimmed().toLower();
        qsizetype end;
        QByteArray value;
        if (equals + 1 < header.size() && header[equals + 1] == '"') {
            end = header.indexOf('"', equals + 2);
            if (end < 0) break;
            value = header.mid(equals + 2, end - equals - 2);
            ++end;
        } else {
            end = header.indexOf(',', equals + 1);
            if (end < 0) end = header.size();
            value = header.mid(equals + 1, end - equals - 1).trimmed();
        }
        fields.insert(name, value);
        at = end;
    }
    return fields;
}

QByteArray two(int value) {
    return QByteArray::number(value).rightJustified(2, '0');
}

}  // namespace

FakePanasonicCamera::FakePanasonicCamera(QHostAddress address, QObject* parent)
    : QObject(parent), m_server(FakeHttp::Server::Options{std::move(address), 0, std::nullopt}) {
    m_server.route("GET", "/cgi-bin/aw_ptz", [this](const FakeHttp::Request& request) { return answer(request); });
}

FakeHttp::Response FakePanasonicCamera::answer(const FakeHttp::Request& request) {
    if (login && !authorised(request)) {
        auto refused = FakeHttp::Response::text("Unauthorized", 401);
        const QByteArray challenge = this->challenge == Challenge::basic
                                         ? QByteArray("Basic realm=\"") + realm + "\""
                                         : QByteArray("Digest realm=\"") + realm + "\", qop=\"auth\", nonce=\"" + nonce +
                                               "\", algorithm=MD5";
        refused.headers.append(QPair<QByteArray, QByteArray>("WWW-Authenticate", challenge));
        return refused;
    }
    const QByteArray cmd = request.queryValue("cmd").value_or(QByteArray());
    if (!cmd.startsWith("%23")) return FakeHttp::Response::text("ER1:" + cmd);
    return FakeHttp::Response::text(command(cmd.mid(3)));
}

bool FakePanasonicCamera::authorised(const FakeHttp::Request& request) const {
    const QByteArray header = request.header("Authorization");
    if (challenge == Challenge::basic) return header == "Basic " + (login->first + ":" + login->second).toBase64();
    if (!header.startsWith("Digest ")) return false;
    const auto fields = digestFields(header);
    if (fields.value("username") != login->first || fields.value("realm") != realm || fields.value("nonce") != nonce ||
        fields.value("uri") != request.target)
        return false;
    const QByteArray first = md5(login->first + ":" + realm + ":" + login->second);
    const QByteArray second = md5(request.method + ":" + request.target);
    const QByteArray expected =
        fields.contains("qop")
            ? md5(first + ":" + nonce + ":" + fields.value("nc") + ":" + fields.value("cnonce") + ":" + fields.value("qop") + ":" + second)
            : md5(first + ":" + nonce + ":" + second);
    return fields.value("response") == expected;
}

QByteArray FakePanasonicCamera::command(const QByteArray& cmd) {
    if (cmd == "O") return power ? "p1" : "p0";
    if (cmd == "O1" || cmd == "O0") {
        power = cmd == "O1";
        return power ? "p1" : "p0";
    }
    if (!power) return "ER2:" + cmd;
    if (cmd == "DA") return tally ? "dA1" : "dA0";
    if (cmd == "DA1" || cmd == "DA0") {
        tally = cmd == "DA1";
        return "dA" + cmd.mid(2);
    }
    if (cmd == "D1") return autoFocus ? "d11" : "d10";
    if (cmd == "D11" || cmd == "D10") {
        autoFocus = cmd == "D11";
        return "d1" + cmd.mid(2);
    }
    if (cmd == "S") return "s" + two(lastPreset);
    if (cmd.size() == 3 && (cmd[0] == 'R' || cmd[0] == 'M' || cmd[0] == 'C')) {
        bool ok = false;
        const int number = cmd.mid(1).toInt(&ok);
        if (!ok) return "ER3:" + cmd;
        if (cmd[0] == 'R') lastPreset = number;
        if (cmd[0] == 'M') stored.insert(number);
        if (cmd[0] == 'C') stored.erase(number);
        return "s" + two(number);
    }
    if (cmd.size() == 4 && cmd.startsWith("PE0")) {
        const int block = cmd.at(3) - '0';
        if (block < 0 || block > 2) return "ER3:" + cmd;
        quint64 bits = 0;
        for (int i = 0; i < 40; ++i)
            if (stored.count(block * 40 + i)) bits |= quint64(1) << i;
        return "pE" + two(block) + QByteArray::number(bits, 16).toUpper().rightJustified(10, '0');
    }
    if (cmd.startsWith("PTS") && cmd.size() == 7) {
        lastMove = cmd;
        return "pTS" + cmd.mid(3);
    }
    if ((cmd.startsWith("Z") || cmd.startsWith("F")) && cmd.size() == 3) {
        lastMove = cmd;
        return (cmd.startsWith("Z") ? "zS" : "fS") + cmd.mid(1);
    }
    return "ER1:" + cmd;
}
