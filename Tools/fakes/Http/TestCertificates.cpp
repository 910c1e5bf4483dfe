#include "Http/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace FakeHttp::Certificates {

namespace {

bool run(const QString& program, const QStringList& arguments, const QString& folder) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// `openssl req -x509` cannot date a certificate in the past; `openssl ca` can.
bool makeExpired(const QDir& dir, const QString& name, const QString& subject, const QString& key) {
    const QString work = dir.filePath(name + "-ca");
    if (!QDir().mkpath(work)) return false;
    const QByteArray config = "[ca]\ndefault_ca = d\n[d]\ndatabase = index.txt\nnew_certs_dir = .\nserial = serial\n"
                              "default_md = sha256\npolicy = p\n[p]\ncommonName = supplied\n";
    if (!write(work + "/ca.cnf", config) || !write(work + "/index.txt", {}) || !write(work + "/serial", "01\n"))
        return false;
    const QString request = work + "/request.csr";
    QStringList requestArgs{"req", "-new", "-subj", subject, "-out", request};
    if (QFile::exists(key))
        requestArgs << "-key" << key;
    else
        requestArgs << "-newkey" << "ec" << "-pkeyopt" << "ec_paramgen_curve:P-256" << "-nodes" << "-keyout" << key;
    if (!run("openssl", requestArgs, work)) return false;
    return run("openssl", {"ca", "-batch", "-config", "ca.cnf", "-selfsign", "-keyfile", key, "-in", request, "-out",
                           dir.filePath(name + ".pem"), "-startdate", "20200101000000Z", "-enddate", "20200102000000Z",
                           "-notext"},
               work);
}

// A leaf issued by a test authority, with its alternative names.
bool makeIssued(const QDir& dir, const QString& name, const QString& subject, const Files& files, const Options& options) {
    const QString request = dir.filePath(name + ".csr");
    const QString extensions = dir.filePath(name + ".ext");
    QByteArray lines = "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n";
    if (!options.altNames.isEmpty()) lines += "subjectAltName=" + options.altNames.join(',').toUtf8() + "\n";
    if (!write(extensions, lines)) return false;
    if (!run("openssl", {"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
                         files.key, "-subj", subject, "-out", request},
             dir.path()))
        return false;
    return run("openssl", {"x509", "-req", "-in", request, "-CA", options.signedBy->certificate, "-CAkey",
                           options.signedBy->key, "-CAcreateserial", "-days", "2", "-sha256", "-extfile", extensions,
                           "-out", files.certificate},
               dir.path());
}

}  // namespace

std::optional<Files> makeAuthority(const QString& folder, const QString& name) {
    const QDir dir(folder);
    Files files{dir.filePath(name + ".pem"), dir.filePath(name + ".key")};
    if (!run("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-days", "2",
                         "-subj", "/CN=Vantrel test authority", "-addext", "basicConstraints=critical,CA:TRUE",
                         "-addext", "keyUsage=critical,keyCertSign,cRLSign", "-keyout", files.key, "-out",
                         files.certificate},
             folder) ||
        !QFile::exists(files.certificate))
        return std::nullopt;
    return files;
}

std::optional<Files> make(const QString& folder, const QString& name, const Options& options) {
    const QDir dir(folder);
    Files files{dir.filePath(name + ".pem"), dir.filePath(name + ".key")};
    const QString subject = "/CN=" + options.commonName;
    if (options.signedBy) {
        if (!makeIssued(dir, name, subject, files, options) || !QFile::exists(files.certificate)) return std::nullopt;
        return files;
    }
    if (options.keyFrom && !QFile::copy(*options.keyFrom, files.key)) return std::nullopt;
    bool made = false;
    if (options.expired) {
        made = makeExpired(dir, name, subject, files.key);
    } else {
        QStringList args{"req", "-x509", "-days", "2", "-subj", subject, "-out", files.certificate};
        if (options.keyFrom)
            args << "-key" << files.key;
        else
            args << "-newkey" << "ec" << "-pkeyopt" << "ec_paramgen_curve:P-256" << "-nodes" << "-keyout" << files.key;
        made = run("openssl", args, folder);
    }
    if (!made || !QFile::exists(files.certificate)) return std::nullopt;
    return files;
}

std::optional<QString> pin(const QString& certificateFile) {
    QProcess process;
    process.start("sh", {"-c", "openssl x509 -in \"$1\" -outform DER | sha256sum", "sh", certificateFile});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return std::nullopt;
    const QString digest = QString::fromLatin1(process.readAllStandardOutput()).section(' ', 0, 0).trimmed();
    if (digest.size() != 64) return std::nullopt;
    return digest;
}

}  // namespace FakeHttp::Certificates
