#pragma once
// Files as a test writes them before a start and reads them after.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace TestFiles {

// The whole file; empty when it cannot be read.
inline QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

}  // namespace TestFiles
